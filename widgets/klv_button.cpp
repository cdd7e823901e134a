/*
 * Draws a button's image and title and offers three ready-made set-ups. The factories fill the
 * looks of the states and then apply the current state. showLook() copies an image and a title
 * colour into the default image and titleColor_, and paintContent() draws from those two, placed
 * by position_ and scaling_, without consulting the looks.
 */
#include "widgets/klv_button.h"

#include "widgets/image_names.h"

#include <QPainter>

#include <algorithm>

namespace widgets {
namespace {

void useTenPointFont(QWidget* w) {
    // The size is in pixels, so it does not follow the screen's logical DPI as a point size would.
    QFont f = w->font();
    f.setPixelSize(10);
    w->setFont(f);
}

// The image's rectangle inside `area`: stretched per axis, or fitted with its
// aspect kept and centred.
QRectF imageRect(const QImage& image, const QRectF& area, KLVButton::ImageScaling scaling) {
    if (scaling == KLVButton::ImageScaling::AxesIndependently)
        return area;
    // Small images are enlarged too: 20 by 10 in an area of 100 by 100 becomes 100 by 50, with 25
    // free above and below.
    const QSizeF size = image.deviceIndependentSize().scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                  size.height());
}

}  // namespace

// Virtual calls made while the base constructor runs do not reach this class's overrides. From
// here they do, though still not those of a subclass.
KLVButton::KLVButton(QWidget* parent) : KLVStateButton(parent) {
    titleColor_ = normalColor();
    updateButtonApperaceWithState(buttonState());
}

KLVButton::~KLVButton() = default;

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& highlightImage,
                                      const QString& hoverImage, const QString& selectedImage, QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->setCanSelected(false);
    b->position_ = ImagePosition::ImageOnly;
    b->scaling_ = ImageScaling::ProportionallyUpOrDown;
    for (ButtonState s : {Normal, Hover, Highlight, Selected})
        b->look(s).titleColor = b->look(s).background = QColor(Qt::transparent);
    b->setNormalImage(imageNamed(normalImage));
    b->setHighlightImage(imageNamed(highlightImage));
    b->setHoverImage(imageNamed(hoverImage));
    b->setSelectedImage(imageNamed(selectedImage));
    useTenPointFont(b);
    // The constructor applied the state before these looks were filled, so it has to be applied
    // again.
    b->updateButtonApperaceWithState(b->buttonState());
    return b;
}

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& selectedImage,
                                      QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->setCanSelected(false);
    b->position_ = ImagePosition::ImageAbove;
    b->scaling_ = ImageScaling::ProportionallyUpOrDown;
    for (ButtonState s : {Normal, Hover, Highlight, Selected})
        b->look(s).titleColor = b->look(s).background = QColor(Qt::transparent);
    // Loaded once for three states; QImage shares its pixels between copies.
    const QImage selected = imageNamed(selectedImage);
    b->setNormalImage(imageNamed(normalImage));
    b->setHighlightImage(selected);
    b->setHoverImage(selected);
    b->setSelectedImage(selected);
    useTenPointFont(b);
    b->updateButtonApperaceWithState(b->buttonState());
    return b;
}

KLVButton* KLVButton::buttonWithFrame(const QRect& frame, const QString& title, const QColor& normalColor,
                                      const QColor& selectedColor, const QColor& normalBackgroundColor,
                                      const QColor& selectedBackgroundColor, QWidget* parent) {
    auto* b = new KLVButton(parent);
    b->setGeometry(frame);
    b->setCanSelected(false);
    b->look(Normal).titleColor = normalColor;
    b->look(Normal).background = normalBackgroundColor;
    for (ButtonState s : {Hover, Highlight, Selected}) {
        b->look(s).titleColor = selectedColor;
        b->look(s).background = selectedBackgroundColor;
    }
    useTenPointFont(b);
    // The title goes in before the state is applied, because showLook() leaves titleColor_ alone
    // while the text is empty.
    b->setTitle(title);
    b->updateButtonApperaceWithState(b->buttonState());
    return b;
}

void KLVButton::setAction(std::function<void()> action) {
    // An empty function must not be wrapped: the lambda itself would count as set, and calling it
    // would throw std::bad_function_call.
    if (action)
        setButtonAction<KLVButton>([action = std::move(action)](KLVButton*) { action(); });
    else
        setButtonAction<KLVButton>(nullptr);
}

void KLVButton::setAction(std::function<void(KLVButton*)> action) {
    setButtonAction(std::move(action));
}

void KLVButton::setTitle(const QString& title) {
    setText(title);
    titleColor_ = normalColor();
    update();
}

void KLVButton::setFontColor(const QColor& color) {
    titleColor_ = color;
    update();
}

// Passes a null image on as well, so the picture can be cleared here, unlike in showLook().
void KLVButton::showNormalImage(const QImage& image) {
    setDefaultImage(image);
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

// A look without an image keeps the one already shown. With only a normal and a hover image, going
// from hover to highlight goes on showing the hover image.
void KLVButton::showLook(const Look& look) {
    if (!look.image.isNull())
        setDefaultImage(look.image);
    if (!text().isEmpty() && titleColor_ != look.titleColor)
        titleColor_ = look.titleColor;
}

// Takes the larger extent on each axis: a padded text of 60 by 20 and an image of 32 by 32 give 60
// by 32.
QSize KLVButton::sizeHint() const {
    const QFontMetrics fm(font());
    QSize s(fm.horizontalAdvance(text()) + 16, fm.height() + 8);
    if (!defaultImage().isNull())
        s = s.expandedTo(defaultImage().deviceIndependentSize().toSize());
    return s;
}

void KLVButton::paintContent(QPainter& p) {
    const QRectF bounds = rect();
    QRectF imageArea = bounds, titleArea = bounds;
    const bool showTitle = position_ != ImagePosition::ImageOnly && !text().isEmpty();
    // The title gets a strip at the bottom and the image the rest: at 60 by 50 with a title height
    // of 12, the title starts at y = 38 and the image has 60 by 38. Without a title the image
    // keeps the whole button. The max() keeps the height from going negative on a button lower
    // than its title.
    if (position_ == ImagePosition::ImageAbove && showTitle) {
        const double titleHeight = QFontMetricsF(font()).height();
        titleArea = QRectF(0, bounds.height() - titleHeight, bounds.width(), titleHeight);
        imageArea = QRectF(0, 0, bounds.width(), std::max(0.0, bounds.height() - titleHeight));
    }
    // The image is drawn first, so that with Overlaps the title lies on top of it.
    const QImage image = defaultImage();
    if (!image.isNull())
        p.drawImage(imageRect(image, imageArea, scaling_), image);
    if (showTitle) {
        p.setFont(font());
        // A look may leave its title colour unset; the invalid QColor then gives way to the
        // palette's button text colour.
        p.setPen(titleColor_.isValid() ? titleColor_ : palette().color(QPalette::ButtonText));
        p.drawText(titleArea, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

}  // namespace widgets
