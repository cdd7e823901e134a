#include "annotations/klv_note_tool_button.h"

#include "annotations/label.h"
#include "widgets/image_names.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace annotations {
namespace {

QColor white(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

const QColor kNormalTitle(0x66, 0x66, 0x66);
const QColor kActiveTitle(0x15, 0x7F, 0xFB);
constexpr int kImageSide = 20;
constexpr int kTitlePixels = 12;

}  // namespace

KLVNoteToolButton::KLVNoteToolButton(QWidget* parent)
    : QAbstractButton(parent),
      titleLB_(new TailLabel(QString(), kTitlePixels, kNormalTitle, this)),
      imageView_(new QLabel(this)) {
    setFocusPolicy(Qt::NoFocus);
    // The image and title are parts of the button: clicks on them are its.
    titleLB_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_->setScaledContents(true);
    imageView_->resize(kImageSide, kImageSide);
    looks_[Normal] = {0, 0.5, white(0.72), white(0.4), white(0.77), {}};
    looks_[Hover] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Highlight] = {0, 0.5, white(0.71), white(0.4), white(0.75), {}};
    looks_[Selected] = {0, 0.5, white(0.71), palette().color(QPalette::WindowText), QColor(Qt::transparent), {}};
    titleLB_->setTextColor(looks_[Normal].titleColor);
    updateButtonApperaceWithState(buttonState_);
}

KLVNoteToolButton::~KLVNoteToolButton() = default;

KLVNoteToolButton* KLVNoteToolButton::buttonWithFrame(const QRect& frame, const QString& title,
                                                      const QString& normalImage, const QString& highlightImage,
                                                      const QString& hoverImage, const QString& selectedImage,
                                                      Action action, QWidget* parent) {
    auto* b = new KLVNoteToolButton(parent);
    b->setGeometry(frame);
    b->canSelected_ = true;
    b->setTitleValue(title);
    const QSizeF text = textSize(title, kTitlePixels);
    const double w = frame.width(), h = frame.height();
    const double x0 = (w - 30 - text.width()) / 2;
    b->imageView_->setGeometry(QRectF(x0, h / 2 - 10, kImageSide, kImageSide).toRect());
    b->titleLB_->setGeometry(
        QRectF(x0 + 30, h / 2 - text.height() / 2, text.width() + 5, text.height()).toAlignedRect());
    b->setNormalColor(kNormalTitle);
    b->setHoverColor(kActiveTitle);
    b->setHighlightColor(kActiveTitle);
    b->setSelectedColor(kActiveTitle);
    for (Look& look : b->looks_)
        look.background = QColor(Qt::transparent);
    b->titleLB_->setTextColor(kNormalTitle);
    b->setNormalImage(widgets::imageNamed(normalImage));
    b->setSelectedImage(widgets::imageNamed(selectedImage));
    b->setHighlightImage(widgets::imageNamed(highlightImage));
    b->setHoverImage(widgets::imageNamed(hoverImage));
    b->action_ = std::move(action);
    b->updateButtonApperaceWithState(b->buttonState_);
    return b;
}

void KLVNoteToolButton::setButtonState(quint64 state) {
    if (state == buttonState_)
        return;
    buttonState_ = state;
    selected_ = state == Selected;
    updateButtonApperaceWithState(state);
}

void KLVNoteToolButton::setSelected(bool selected) {
    selected_ = selected;
    buttonState_ = selected ? Selected : Normal;
    updateButtonApperaceWithState(buttonState_);
}

void KLVNoteToolButton::setCanSelected(bool canSelected) {
    canSelected_ = canSelected;
    updateButtonApperaceWithState(buttonState_);
}

void KLVNoteToolButton::setHasBorder(bool hasBorder) {
    hasBorder_ = hasBorder;
    updateButtonApperaceWithState(buttonState_);
}

void KLVNoteToolButton::setTitleValue(const QString& title) {
    titleLB_->setText(title);
    titleLB_->setTextColor(looks_[Normal].titleColor);
}

QString KLVNoteToolButton::titleValue() const {
    return titleLB_->text();
}

void KLVNoteToolButton::setFontColor(const QColor& color) {
    titleLB_->setTextColor(color);
}

QColor KLVNoteToolButton::fontColor() const {
    return titleLB_->textColor();
}

void KLVNoteToolButton::setNormalImage(const QImage& image) {
    looks_[Normal].image = image;
    showImage(image);
}

void KLVNoteToolButton::showImage(const QImage& image) {
    if (image.isNull())
        return;
    defaultImage_ = image;
    imageView_->setPixmap(QPixmap::fromImage(image));
}

void KLVNoteToolButton::updateButtonApperaceWithState(quint64 state) {
    Look look{0, 0, QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent), {}};
    if (state <= Selected)
        look = looks_[state];
    // A state without an image keeps the one shown last.
    showImage(look.image);
    titleLB_->setTextColor(look.titleColor);
    if (!hasBorder_) {
        look.radius = 0;
        look.borderWidth = 0;
        look.borderColor = Qt::transparent;
    }
    shown_ = look;
    update();
}

void KLVNoteToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double radius = std::clamp(shown_.radius, 0.0, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    if (shown_.background.alpha() > 0)
        p.fillPath(outline, shown_.background);
    const double w = std::min(shown_.borderWidth, std::min(bounds.width(), bounds.height()) / 2);
    if (w > 0 && shown_.borderColor.alpha() > 0) {
        QPainterPath ring = outline;
        ring.setFillRule(Qt::OddEvenFill);
        const double inner = std::max(0.0, radius - w);
        ring.addRoundedRect(bounds.adjusted(w, w, -w, -w), inner, inner);
        p.fillPath(ring, shown_.borderColor);
    }
}

bool KLVNoteToolButton::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        updateButtonApperaceWithState(buttonState_);
    return QAbstractButton::event(event);
}

void KLVNoteToolButton::pointerEntered() {
    hover_ = true;
    if (!selected_)
        setButtonState(Hover);
}

void KLVNoteToolButton::pointerExited() {
    hover_ = false;
    if (!selected_)
        setButtonState(Normal);
}

void KLVNoteToolButton::enterEvent(QEnterEvent*) {
    pointerEntered();
}

void KLVNoteToolButton::leaveEvent(QEvent*) {
    pointerExited();
}

void KLVNoteToolButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    if (isEnabled() && !selected_)
        setButtonState(Highlight);
}

void KLVNoteToolButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void KLVNoteToolButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_)
        return;
    // Qt sends no Enter or Leave while the button holds the pointer.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !hover_)
        pointerEntered();
    else if (!inside && hover_)
        pointerExited();
}

void KLVNoteToolButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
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
    if (!hover_ || !action_)
        return;
    // Never inside the release: the action may hide or delete the strip.
    QTimer::singleShot(0, this, [this] {
        // A copy: the action may replace itself.
        const Action action = action_;
        if (action)
            action(this);
    });
}

}  // namespace annotations
