// The document description comes from the network (or an unpacked
// container): any bytes must give a dictionary or nothing, through the same
// steps the opener takes (UTF-8 check, the heading fix, the reader), and a
// dictionary must be writable as the cache folder's "message.plist".
#include "platform/property_list.h"
#include "service/doc_description.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = service::descriptionText(bytes);
    if (!text)
        return 0;
    if (auto dict = service::readDocDescription(*text)) {
        (void)service::descriptionCode(*dict);
        (void)platform::plistXml(*dict);
    }
    return 0;
}
