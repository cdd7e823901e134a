/*
 * Measures and draws one-line texts at a given pixel size and writes numbers without regard to the
 * locale. The measure and the label take their font from the same function, so a label sized by
 * textSize matches what it paints.
 */
#include "annotations/label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <charconv>

namespace annotations {

QFont systemFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

QSizeF textSize(const QString& text, int pixelSize) {
    const QFontMetricsF metrics(systemFont(pixelSize));
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

QString fixedText(double value, int decimals) {
    // std::to_chars never looks at the locale; QString::asprintf and
    // std::snprintf do, and a "0,35" in a record reads back as 0.
    char buffer[64];
    // to_chars writes no terminating zero, hence the explicit length below. A result longer than
    // the buffer is reported as an error and becomes "0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

TailLabel::TailLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(systemFont(pixelSize));
    setAttribute(Qt::WA_TranslucentBackground);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void TailLabel::setTextColor(const QColor& color) {
    color_ = color;
    update();
}

void TailLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    // Cut anew at each paint for the current width, so text() still returns the whole text.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    p.drawText(rect(), int(alignment() | Qt::TextSingleLine), shown);
}

}  // namespace annotations
