#include "widgets/klv_button.h"

#include "widgets/image_names.h"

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

void useTenPointFont(QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(10);
    w->setFont(f);
}

// The image's rectangle inside `area`: stretched per axis, or fitted with its
// aspect kept and centred.
QRectF imageRect(const QImage& image, const QRectF& area, KLVButton::ImageScaling scaling) {
    if (scaling == KLVButton::ImageScaling::AxesIndependently)
        return area;
    const QSizeF size = image.deviceIndependentSize().scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                  size.height());
}

}  // namespace

KLVButton::KLVButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    looks_[Normal] = {0, 0.5, white(0.72), white(0.4), white(0.77), {}};
    looks_[Hover] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Highlight] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Selected] = {0, 0.5, white(0.71), palette().color(QPalette::WindowText), QColor(Qt::transparent), {}};
    titleColor_ = looks_[Normal].titleColor;
    updateButtonApperaceWithState(state_);
}

KLVButton::~KLVButton() = default;

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& highlightImage,
                                      const QString& hoverImage, const QString& selectedImage, QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->canSelected_ = false;
    b->position_ = ImagePosition::ImageOnly;
    b->scaling_ = ImageScaling::ProportionallyUpOrDown;
    for (Look& look : b->looks_)
        look.titleColor = look.background = QColor(Qt::transparent);
    b->setNormalImage(imageNamed(normalImage));
    b->setHighlightImage(imageNamed(highlightImage));
    b->setHoverImage(imageNamed(hoverImage));
    b->setSelectedImage(imageNamed(selectedImage));
    useTenPointFont(b);
    b->updateButtonApperaceWithState(b->state_);
    return b;
}

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& selectedImage,
                                      QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->canSelected_ = false;
    b->position_ = ImagePosition::ImageAbove;
    b->scaling_ = ImageScaling::ProportionallyUpOrDown;
    for (Look& look : b->looks_)
        look.titleColor = look.background = QColor(Qt::transparent);
    const QImage selected = imageNamed(selectedImage);
    b->setNormalImage(imageNamed(normalImage));
    b->setHighlightImage(selected);
    b->setHoverImage(selected);
    b->setSelectedImage(selected);
    useTenPointFont(b);
    b->updateButtonApperaceWithState(b->state_);
    return b;
}

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& title, const QColor& normalColor,
                                      const QColor& selectedColor, const QColor& normalBackgroundColor,
                                      const QColor& selectedBackgroundColor, QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->canSelected_ = false;
    b->looks_[Normal].titleColor = normalColor;
    b->looks_[Normal].background = normalBackgroundColor;
    for (uint s : {Hover, Highlight, Selected}) {
        b->looks_[s].titleColor = selectedColor;
        b->looks_[s].background = selectedBackgroundColor;
    }
    useTenPointFont(b);
    b->setTitle(title);
    b->updateButtonApperaceWithState(b->state_);
    return b;
}

void KLVButton::setAction(std::function<void()> action) {
    if (action)
        action_ = std::move(action);
    else
        action_ = std::monostate{};
}

void KLVButton::setAction(std::function<void(KLVButton*)> action) {
    if (action)
        action_ = std::move(action);
    else
        action_ = std::monostate{};
}

void KLVButton::setButtonState(uint state) {
    if (state == state_)
        return;
    state_ = state;
    selected_ = state == Selected;
    updateButtonApperaceWithState(state);
}

void KLVButton::setSelected(bool selected) {
    selected_ = selected;
    state_ = selected ? Selected : Normal;
    updateButtonApperaceWithState(state_);
}

void KLVButton::setCanSelected(bool canSelected) {
    canSelected_ = canSelected;
    updateButtonApperaceWithState(state_);
}

void KLVButton::setHasBorder(bool hasBorder) {
    hasBorder_ = hasBorder;
    updateButtonApperaceWithState(state_);
}

void KLVButton::setTitle(const QString& title) {
    setText(title);
    titleColor_ = looks_[Normal].titleColor;
    update();
}

void KLVButton::setFontColor(const QColor& color) {
    titleColor_ = color;
    update();
}

void KLVButton::setNormalImage(const QImage& image) {
    looks_[Normal].image = image;
    defaultImage_ = image;
    update();
}

void KLVButton::setImageScaling(ImageScaling scaling) {
    scaling_ = scaling;
    update();
}

void KLVButton::setImagePosition(ImagePosition position) {
    position_ = position;
    update();
}

void KLVButton::updateButtonApperaceWithState(uint state) {
    Look look{0, 0, QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent), {}};
    if (state <= Selected)
        look = looks_[state];
    if (!look.image.isNull())
        defaultImage_ = look.image;
    if (!text().isEmpty() && titleColor_ != look.titleColor)
        titleColor_ = look.titleColor;
    if (hasBorder_)
        shown_ = {look.radius, look.borderWidth, look.borderColor, look.background};
    else
        shown_ = {0, 0, QColor(Qt::transparent), look.background};
    update();
}

QSize KLVButton::sizeHint() const {
    const QFontMetrics fm(font());
    QSize s(fm.horizontalAdvance(text()) + 16, fm.height() + 8);
    if (!defaultImage_.isNull())
        s = s.expandedTo(defaultImage_.deviceIndependentSize().toSize());
    return s;
}

void KLVButton::paintEvent(QPaintEvent*) {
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

    QRectF imageArea = bounds, titleArea = bounds;
    const bool showTitle = position_ != ImagePosition::ImageOnly && !text().isEmpty();
    if (position_ == ImagePosition::ImageAbove && showTitle) {
        const double titleHeight = QFontMetricsF(font()).height();
        titleArea = QRectF(0, bounds.height() - titleHeight, bounds.width(), titleHeight);
        imageArea = QRectF(0, 0, bounds.width(), std::max(0.0, bounds.height() - titleHeight));
    }
    if (!defaultImage_.isNull())
        p.drawImage(imageRect(defaultImage_, imageArea, scaling_), defaultImage_);
    if (showTitle) {
        p.setFont(font());
        p.setPen(titleColor_.isValid() ? titleColor_ : palette().color(QPalette::ButtonText));
        p.drawText(titleArea, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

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

bool KLVButton::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        updateButtonApperaceWithState(state_);
    return QAbstractButton::event(event);
}

void KLVButton::pointerEntered() {
    hover_ = true;
    if (!selected_)
        setButtonState(Hover);
}

void KLVButton::pointerExited() {
    hover_ = false;
    if (!selected_)
        setButtonState(Normal);
}

void KLVButton::enterEvent(QEnterEvent*) {
    pointerEntered();
}

void KLVButton::leaveEvent(QEvent*) {
    pointerExited();
}

void KLVButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    if (isEnabled() && !selected_)
        setButtonState(Highlight);
}

void KLVButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick double click.
    mousePressEvent(event);
}

void KLVButton::mouseMoveEvent(QMouseEvent* event) {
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

void KLVButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = false;
    if (!isEnabled())
        return;
    hover_ = rect().contains(event->position().toPoint());
    if (canSelected_ && hover_)
        setSelected(!selected_);
    else if (!selected_)
        setButtonState(Normal);
    if (hover_)
        sendActionLater();
}

void KLVButton::sendActionLater() {
    // Never inside the release: the action may close the window or delete
    // this button. A button destroyed before the next turn sends nothing.
    QTimer::singleShot(0, this, [this] {
        // A copy: the action may replace itself or delete the button.
        const auto action = action_;
        if (auto* plain = std::get_if<std::function<void()>>(&action))
            (*plain)();
        else if (auto* withSender = std::get_if<std::function<void(KLVButton*)>>(&action))
            (*withSender)(this);
    });
}

}  // namespace widgets
