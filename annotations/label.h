#pragma once
// The small texts of the annotation views: one-line labels in a system font
// of N pixels that cut their tail with "…" when the text does not fit, and
// the text measure that places them. Numbers shown or reported are written
// with '.' whatever the locale.

#include <QColor>
#include <QLabel>
#include <QSizeF>
#include <QString>

namespace annotations {

class TailLabel : public QLabel {
    Q_OBJECT
public:
    TailLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent = nullptr);
    // The colour of the text.
    void setTextColor(const QColor& color);
    QColor textColor() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// A system font of that many pixels.
QFont systemFont(int pixelSize);

// The size of one line of text in that font.
QSizeF textSize(const QString& text, int pixelSize);

// `value` with exactly `decimals` decimals and a '.' ("%.2f" in the C locale).
QString fixedText(double value, int decimals);

}  // namespace annotations
