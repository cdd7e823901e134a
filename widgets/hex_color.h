#pragma once
// Colours as the "#RRGGBB" texts that annotation files, palettes and the
// service's pages use. Reading never throws and never reads past the text;
// only ASCII characters count as hexadecimal digits.

#include <QColor>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <optional>

namespace widgets {

// The RGB of a colour text, or nothing when the text is not one. Blanks and
// line breaks around it are ignored and case does not matter; a leading
// "0X" and then a leading "#" are dropped and exactly six characters must
// remain. Each pair of those is read as far as its hexadecimal digits go
// ("#G1..." gives a red of 0). The alpha of the result is 255.
std::optional<QRgb> parseHexColor(const QString& text);

// The colour of a colour text with the given alpha (0..1); transparent when
// the text is not one.
QColor colorWithHexString(const QString& text, double alpha = 1.0);

// "#RRGGBB" in upper case: each RGB component times 255, rounded half away
// from zero and clamped to 0..255, so that what is written always reads back.
QString hexStringFromColor(const QColor& color);

// 0xRRGGBB with the given alpha (0..1), and 0xAARRGGBB.
QColor colorWithRGB(quint32 rgb, double alpha = 1.0);
QColor colorWithRGBA(quint32 argb);

}  // namespace widgets
