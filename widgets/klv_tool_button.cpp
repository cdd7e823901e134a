#include "widgets/klv_tool_button.h"

#include "widgets/hex_color.h"

#include <QLabel>

#include <algorithm>

namespace widgets {
namespace {
constexpr int kImageSide = 30;
constexpr int kTextGap = 10;
}  // namespace

KLVToolButton::KLVToolButton(QWidget* parent)
    : QAbstractButton(parent), toolImageView_(new QLabel(this)), toolTextField_(new QLabel(this)) {
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    // Clicks on the icon or the caption belong to the button.
    toolImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    toolTextField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    toolImageView_->setAlignment(Qt::AlignCenter);
    toolTextField_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Inside a button a label would take the button's text role; the
    // caption's colour is its own.
    toolTextField_->setForegroundRole(QPalette::WindowText);
    QFont f = toolTextField_->font();
    f.setPixelSize(10);
    toolTextField_->setFont(f);
    setTextColor(QStringLiteral("#666666"));
    layoutSubviews();
}

void KLVToolButton::setNormalImage(const QImage& normalImage, const QImage& selectImage) {
    normalImage_ = normalImage;
    selectImage_ = selectImage;
    showImage(normalImage_);
    layoutSubviews();
}

void KLVToolButton::setToolText(const QString& text) {
    toolText_ = text;
    toolTextField_->setText(text);
    layoutSubviews();
}

void KLVToolButton::setSelected(bool selected) {
    selected_ = selected;
    showImage(selected ? selectImage_ : normalImage_);
    setTextColor(selected ? QStringLiteral("#157FFB") : QStringLiteral("#666666"));
}

void KLVToolButton::showImage(const QImage& image) {
    if (image.isNull()) {
        toolImageView_->clear();
        return;
    }
    // Scaled down (or up) into the square with its aspect kept, sharp on
    // high-density screens.
    const qreal dpr = devicePixelRatioF();
    QImage fitted = image.scaled(QSize(kImageSide, kImageSide) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(dpr);
    toolImageView_->setPixmap(QPixmap::fromImage(fitted));
}

void KLVToolButton::setTextColor(const QString& hex) {
    QPalette p = toolTextField_->palette();
    p.setColor(QPalette::WindowText, colorWithHexString(hex));
    toolTextField_->setPalette(p);
}

void KLVToolButton::layoutSubviews() {
    toolImageView_->setGeometry((width() - kImageSide) / 2, 0, kImageSide, kImageSide);
    const int textTop = kImageSide + kTextGap;
    toolTextField_->setGeometry(0, textTop, width(), std::max(0, height() - textTop));
}

void KLVToolButton::paintEvent(QPaintEvent*) {
    // Borderless: only the icon and the caption show.
}

void KLVToolButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    layoutSubviews();
}

}  // namespace widgets
