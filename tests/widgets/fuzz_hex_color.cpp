// Colour texts come from annotation files and palettes. Any bytes must parse
// without a fault, and an accepted colour must write as "#" and six
// upper-case digits that read back to the same RGB.
#include "widgets/hex_color.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto rgb = widgets::parseHexColor(text);
    if (!rgb)
        return 0;
    const QString hex = widgets::hexStringFromColor(widgets::colorWithHexString(text));
    bool wellFormed = hex.size() == 7 && hex[0] == QLatin1Char('#');
    for (qsizetype i = 1; wellFormed && i < hex.size(); ++i) {
        const char16_t u = hex[i].unicode();
        wellFormed = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F');
    }
    if (!wellFormed || widgets::parseHexColor(hex) != rgb)
        std::abort();
    return 0;
}
