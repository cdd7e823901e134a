/*
 * Builds a toggle button out of two child widgets, an image view and a one-line label, and keeps
 * both in step with the button's state. The factory lays the parts out for a given frame, fills in
 * the colours and images of the four looks and then asks for a refresh. Showing a look passes its
 * image through showNormalImage and its colour to the title.
 */
#include "annotations/klv_note_tool_button.h"

#include "annotations/label.h"
#include "widgets/image_names.h"

#include <QLabel>

namespace annotations {
namespace {

const QColor kNormalTitle(0x66, 0x66, 0x66);
const QColor kActiveTitle(0x15, 0x7F, 0xFB);
constexpr int kImageSide = 20;
constexpr int kTitlePixels = 12;

}  // namespace

KLVNoteToolButton::KLVNoteToolButton(QWidget* parent)
    : KLVStateButton(parent),
      titleLB_(new TailLabel(QString(), kTitlePixels, kNormalTitle, this)),
      imageView_(new QLabel(this)) {
    // The image and title are parts of the button: clicks on them are its.
    titleLB_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An image of another size is stretched to the view's 20 by 20, without keeping its
    // proportions.
    imageView_->setScaledContents(true);
    imageView_->resize(kImageSide, kImageSide);
    titleLB_->setTextColor(normalColor());
    // Has to stay last: a refresh can end in showLook, which uses both child widgets.
    updateButtonApperaceWithState(buttonState());
}

KLVNoteToolButton::~KLVNoteToolButton() = default;

KLVNoteToolButton* KLVNoteToolButton::buttonWithFrame(const QRect& frame, const QString& title,
                                                      const QString& normalImage, const QString& highlightImage,
                                                      const QString& hoverImage, const QString& selectedImage,
                                                      Action action, QWidget* parent) {
    auto* b = new KLVNoteToolButton(parent);
    b->setGeometry(frame);
    b->setTitleValue(title);
    const QSizeF text = textSize(title, kTitlePixels);
    const double w = frame.width(), h = frame.height();
    // Image, gap and title are centred as one group, 30 being the image's 20 plus a gap of 10. A
    // frame 100 wide with a title 40 wide gives x0 = 15, and the title starts at 45.
    const double x0 = (w - 30 - text.width()) / 2;
    b->imageView_->setGeometry(QRectF(x0, h / 2 - 10, kImageSide, kImageSide).toRect());
    // The 5 spare pixels and the outward rounding keep the label from cutting a title that misses
    // by a fraction.
    b->titleLB_->setGeometry(
        QRectF(x0 + 30, h / 2 - text.height() / 2, text.width() + 5, text.height()).toAlignedRect());
    b->setNormalColor(kNormalTitle);
    b->setHoverColor(kActiveTitle);
    b->setHighlightColor(kActiveTitle);
    b->setSelectedColor(kActiveTitle);
    for (ButtonState s : {Normal, Hover, Highlight, Selected})
        b->look(s).background = QColor(Qt::transparent);
    // setTitleValue coloured the label before setNormalColor ran, so the colour is set again.
    b->titleLB_->setTextColor(kNormalTitle);
    b->setNormalImage(widgets::imageNamed(normalImage));
    b->setSelectedImage(widgets::imageNamed(selectedImage));
    b->setHighlightImage(widgets::imageNamed(highlightImage));
    b->setHoverImage(widgets::imageNamed(hoverImage));
    b->setAction(std::move(action));
    // The looks were filled after the constructor's refresh and need another one to show.
    b->updateButtonApperaceWithState(b->buttonState());
    return b;
}

void KLVNoteToolButton::setAction(Action action) {
    setButtonAction(std::move(action));
}

void KLVNoteToolButton::setTitleValue(const QString& title) {
    titleLB_->setText(title);
    titleLB_->setTextColor(normalColor());
}

QString KLVNoteToolButton::titleValue() const {
    return titleLB_->text();
}

// Changes the label alone, not the stored looks, so the next showLook replaces this colour.
void KLVNoteToolButton::setFontColor(const QColor& color) {
    titleLB_->setTextColor(color);
}

QColor KLVNoteToolButton::fontColor() const {
    return titleLB_->textColor();
}

void KLVNoteToolButton::showNormalImage(const QImage& image) {
    if (image.isNull())
        return;
    setDefaultImage(image);
    imageView_->setPixmap(QPixmap::fromImage(image));
}

void KLVNoteToolButton::showLook(const Look& look) {
    // A state without an image keeps the one shown last.
    showNormalImage(look.image);
    titleLB_->setTextColor(look.titleColor);
}

}  // namespace annotations
