#include "widgets/klv_state_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace widgets {
namespace {

QColor white(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

// Only the left button presses and releases; the others go on to the parent.
bool takeLeftButton(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
    return event->isAccepted();
}

}  // namespace

KLVStateButton::KLVStateButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    looks_[Normal] = {0, 0.5, white(0.72), white(0.4), white(0.77), {}};
    looks_[Hover] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Highlight] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Selected] = {0, 0.5, white(0.71), palette().color(QPalette::WindowText), QColor(Qt::transparent), {}};
}

KLVStateButton::~KLVStateButton() = default;

void KLVStateButton::setButtonState(quint64 state) {
    if (state == state_)
        return;
    state_ = state;
    selected_ = state == Selected;
    updateButtonApperaceWithState(state);
}

void KLVStateButton::setSelected(bool selected) {
    selected_ = selected;
    state_ = selected ? Selected : Normal;
    updateButtonApperaceWithState(state_);
}

void KLVStateButton::setCanSelected(bool canSelected) {
    canSelected_ = canSelected;
    updateButtonApperaceWithState(state_);
}

void KLVStateButton::setHasBorder(bool hasBorder) {
    hasBorder_ = hasBorder;
    updateButtonApperaceWithState(state_);
}

void KLVStateButton::setNormalImage(const QImage& image) {
    looks_[Normal].image = image;
    showNormalImage(image);
}

void KLVStateButton::updateButtonApperaceWithState(quint64 state) {
    Look look{0, 0, QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent), {}};
    if (state <= Selected)
        look = looks_[state];
    showLook(look);
    if (hasBorder_)
        shown_ = {look.radius, look.borderWidth, look.borderColor, look.background};
    else
        shown_ = {0, 0, QColor(Qt::transparent), look.background};
    update();
}

void KLVStateButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const double radius = std::clamp(shown_.radius, 0.0, std::min(bounds.width(), bounds.height()) / 2);

    if (shown_.background.alpha() > 0) {
        if (radius > 0) {
            QPainterPath path;
            path.addRoundedRect(bounds, radius, radius);
            p.fillPath(path, shown_.background);
        } else {
            p.fillRect(bounds, shown_.background);
        }
    }

    paintContent(p);

    // The border lies inside the bounds, over the content.
    const double w = std::min(shown_.borderWidth, std::min(bounds.width(), bounds.height()) / 2);
    if (w > 0 && shown_.borderColor.alpha() > 0) {
        // A ring between the bounds and the bounds inset by the width: exact
        // coverage at the corners, where a thin stroke leaves gaps.
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        const QRectF inner = bounds.adjusted(w, w, -w, -w);
        const double innerRadius = std::max(0.0, radius - w);
        if (radius > 0) {
            ring.addRoundedRect(bounds, radius, radius);
            ring.addRoundedRect(inner, innerRadius, innerRadius);
        } else {
            ring.addRect(bounds);
            ring.addRect(inner);
        }
        p.fillPath(ring, shown_.borderColor);
    }
}

bool KLVStateButton::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        updateButtonApperaceWithState(state_);
    return QAbstractButton::event(event);
}

void KLVStateButton::pointerEntered() {
    hover_ = true;
    if (!selected_)
        setButtonState(Hover);
}

void KLVStateButton::pointerExited() {
    hover_ = false;
    if (!selected_)
        setButtonState(Normal);
}

void KLVStateButton::enterEvent(QEnterEvent*) {
    pointerEntered();
}

void KLVStateButton::leaveEvent(QEvent*) {
    pointerExited();
}

void KLVStateButton::mousePressEvent(QMouseEvent* event) {
    if (!takeLeftButton(event))
        return;
    pressed_ = true;
    if (isEnabled() && !selected_)
        setButtonState(Highlight);
}

void KLVStateButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick double click.
    mousePressEvent(event);
}

void KLVStateButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_)
        return;
    // While the button holds the pointer, Qt sends no Enter or Leave; the
    // moves across the edge stand in for them.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !hover_)
        pointerEntered();
    else if (!inside && hover_)
        pointerExited();
}

void KLVStateButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!takeLeftButton(event))
        return;
    pressed_ = false;
    if (!isEnabled())
        return;
    // Held-back leave events make `hover` stale during a press; where the
    // release lands decides.
    hover_ = rect().contains(event->position().toPoint());
    if (canSelected_ && hover_)
        setSelected(!selected_);
    else if (!selected_)
        setButtonState(Normal);
    if (hover_)
        sendActionLater();
}

void KLVStateButton::sendActionLater() {
    // Never inside the release: the action may close the window or delete
    // this button, and the owner should already see the new `selected`. A
    // button destroyed before the next turn sends nothing.
    QTimer::singleShot(0, this, [this] {
        // A copy: the action may replace itself or delete the button.
        const auto action = action_;
        if (action)
            action(this);
    });
}

}  // namespace widgets
