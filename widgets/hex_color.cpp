/*
 * Converts between colour texts, packed integers and QColor. Reading goes from parseHexColor(),
 * which strips and checks the text, through readPair() for each component; writing goes through
 * component255(), which brings a float component into one byte.
 */
#include "widgets/hex_color.h"

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

int asciiHexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// One pair read as far as its digits go: "A7" 0xA7, "A?" 0xA, "?A" 0.
int readPair(QStringView pair) {
    int value = 0;
    for (QChar c : pair) {
        const int d = asciiHexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

int component255(float f) {
    // NaN and values outside 0..1 (Qt 6 keeps extended RGB) are clamped, or
    // the text would get three digits or a run of F's.
    const double v = std::round(static_cast<double>(f) * 255.0);
    // Written as a negated comparison so that NaN also ends here; v <= 0 would let it through to
    // the integer conversion.
    if (!(v > 0))
        return 0;
    return static_cast<int>(std::min(v, 255.0));
}

}  // namespace

std::optional<QRgb> parseHexColor(const QString& text) {
    QString s = text.trimmed().toUpper();
    if (s.size() < 6)
        return std::nullopt;
    // The order of the two removals matters: "0x#A1B2C3" is accepted, while "#0xA1B2C3" loses only
    // its "#" and fails the length test with eight characters left.
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() != 6)
        return std::nullopt;
    const QStringView v(s);
    return qRgb(readPair(v.mid(0, 2)), readPair(v.mid(2, 2)), readPair(v.mid(4, 2)));
}

QColor colorWithHexString(const QString& text, double alpha) {
    const auto rgb = parseHexColor(text);
    if (!rgb)
        return QColor(Qt::transparent);
    // QColor::fromRgbF() does not accept an alpha outside 0..1, so 1.5 is taken as 1.
    return QColor::fromRgbF(qRed(*rgb) / 255.0f, qGreen(*rgb) / 255.0f, qBlue(*rgb) / 255.0f,
                            static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

QString hexStringFromColor(const QColor& color) {
    // Extended RGB is kept as it is and clamped in component255(); other specs, such as HSV, are
    // converted once for the three reads below. Alpha is not written.
    const QColor c = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(component255(c.redF()), 2, 16, QLatin1Char('0'))
        .arg(component255(c.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component255(c.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor colorWithRGB(quint32 rgb, double alpha) {
    return QColor::fromRgbF(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f,
                            (rgb & 0xff) / 255.0f, static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

// The top byte is the alpha, so a plain 0xFF0000 passed here is a fully transparent red.
QColor colorWithRGBA(quint32 argb) {
    return QColor::fromRgbF(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f,
                            (argb & 0xff) / 255.0f, ((argb >> 24) & 0xff) / 255.0f);
}

}  // namespace widgets
