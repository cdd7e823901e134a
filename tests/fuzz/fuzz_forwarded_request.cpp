// Messages of a later start from any bytes: no crash, nothing over the size
// limit is read, and what is read writes back to the same message.
#include "shell/forwarded_request.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto request = shell::decodeForwardedRequest(message)) {
        if (message.size() > shell::kMaxForwardedRequest)
            std::abort();
        if (shell::decodeForwardedRequest(shell::encodeForwardedRequest(*request)) != request)
            std::abort();
    }
    return 0;
}
