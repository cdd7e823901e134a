// Property lists arrive from outside (unpacked containers): reading any bytes
// must give a dictionary or nothing, and what it gives must write back.
#include "platform/property_list.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dict = platform::parsePlistDictionary(reinterpret_cast<const char*>(data), size);
    if (dict)
        (void)platform::plistXml(*dict);
    return 0;
}
