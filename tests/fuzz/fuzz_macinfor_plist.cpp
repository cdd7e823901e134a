// "macInfor.plist" from any bytes: the dictionary reader and the identifier
// taken from it never crash, and a well-formed identifier has its one bar.
#include "platform/property_list.h"
#include "service/account_answers.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dict = platform::parsePlistDictionary(reinterpret_cast<const char*>(data), size);
    if (!dict)
        return 0;
    const auto identifier = service::macInforOf(*dict);
    if (identifier && service::isWellFormedDeviceIdentifier(*identifier) && identifier->count(QLatin1Char('|')) != 1)
        std::abort();
    return 0;
}
