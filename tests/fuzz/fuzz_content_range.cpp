// Download replies come from any server: the two length headers a resumed
// download trusts must read any bytes without fault, and what they give must
// be a sane range.
#include "service/download_headers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto range = service::parseContentRange(text)) {
        if (range->first < 0 || range->last < range->first ||
            (range->completeLength && *range->completeLength <= range->last))
            std::abort();
    }
    if (const auto length = service::parseContentLength(text)) {
        if (*length < 0)
            std::abort();
    }
    return 0;
}
