// The service text codec on any bytes: a text that decodes re-encodes to a
// text that decodes to the same bytes, and any bytes survive encode/decode.
#include "service/codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto bytes = service::codec::decode(input)) {
        const std::string again = service::codec::encode(*bytes);
        const auto back = service::codec::decode(again);
        if (!back || *back != *bytes)
            std::abort();
    }
    const auto round = service::codec::decode(service::codec::encode(input));
    if (!round || *round != input)
        std::abort();
    return 0;
}
