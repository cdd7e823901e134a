#pragma once
// A rectangle filled with one colour: title bars, separators and thin lines
// of the annotation views.

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace annotations {

class FilledView : public QWidget {
public:
    FilledView(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

}  // namespace annotations
