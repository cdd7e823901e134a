/*
 * Draws a button from one of two images, chosen by the selected and hover flags. The setters and
 * the pointer events only store a value and ask for a repaint; paintEvent then works out image,
 * clip and position afresh from the stored state.
 */
#include "engine/pages/stroke_button.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace pages {

StrokeButton* StrokeButton::buttonWithFrame(const QRect& frame, const QImage& normalImage,
                                            const QImage& selectedImage, QWidget* parent, Action action) {
    auto* button = new StrokeButton(parent);
    button->setGeometry(frame);
    // Half the width turns a square frame into a circle. The radius is set once here and does not
    // follow a later resize.
    button->setCornerRadius(frame.width() / 2.0);
    button->setNormalImage(normalImage);
    button->setHoverImage(selectedImage);
    // The button is also the connection's context, so the captured pointer cannot outlive it. An
    // empty action is left unconnected, as calling it would throw.
    if (action)
        QObject::connect(button, &QAbstractButton::clicked, button, [button, action] { action(button); });
    return button;
}

StrokeButton::StrokeButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    // A badge is pressed, not typed into: the page keeps the keyboard.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSizeF(10);
    setFont(f);
}

void StrokeButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void StrokeButton::setNormalImage(const QImage& image) {
    normalImage_ = image;
    update();
}

void StrokeButton::setHoverImage(const QImage& image) {
    hoverImage_ = image;
    update();
}

void StrokeButton::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

const QImage& StrokeButton::shownImage() const {
    return selected_ || hovered_ ? hoverImage_ : normalImage_;
}

void StrokeButton::paintEvent(QPaintEvent*) {
    const QImage& image = shownImage();
    if (image.isNull() || rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    // Scaled down proportionally to fit, never up; centred.
    QSizeF size = image.deviceIndependentSize();
    // A 40 x 20 image in a 20 x 20 button shrinks to 20 x 10 and sits 5 down from the top; a 10 x
    // 10 image keeps its size, 5 in from each side.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    painter.drawImage(target, image);
}

void StrokeButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StrokeButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace pages
