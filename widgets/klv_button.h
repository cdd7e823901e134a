#pragma once
// KLVButton: the owner-drawn button of the whole client. Over the shared
// looks and pointer handling of KLVStateButton it draws the state's image
// and its title itself, placed and scaled as set; the action runs on the
// next turn of the event loop, never inside the release.

#include "widgets/klv_state_button.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace widgets {

class KLVButton : public KLVStateButton {
    Q_OBJECT
public:
    enum class ImageScaling { AxesIndependently, ProportionallyUpOrDown };
    enum class ImagePosition { Overlaps, ImageOnly, ImageAbove };

    explicit KLVButton(QWidget* parent = nullptr);
    ~KLVButton() override;

    // Factories; none makes a toggle. Images come by resource name.
    // Each state its own image, image only.
    static KLVButton* buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& highlightImage,
                                      const QString& hoverImage, const QString& selectedImage,
                                      QWidget* parent = nullptr);
    // The normal image, and the selected one also for highlight and hover;
    // image above the (empty) title.
    static KLVButton* buttonWithFrame(const QRect& frame, const QString& normalImage, const QString& selectedImage,
                                      QWidget* parent = nullptr);
    // A text button: the selected colours also for hover and highlight.
    static KLVButton* buttonWithFrame(const QRect& frame, const QString& title, const QColor& normalColor,
                                      const QColor& selectedColor, const QColor& normalBackgroundColor,
                                      const QColor& selectedBackgroundColor, QWidget* parent = nullptr);

    // The action: without an argument, or with the button (an action whose
    // name ends with ":"). Setting one replaces the other.
    void setAction(std::function<void()> action);
    void setAction(std::function<void(KLVButton*)> action);

    QString title() const { return text(); }
    // Also gives the title the normal title colour, whatever the state.
    void setTitle(const QString& title);
    // Gives the whole title that colour until the next state is applied.
    void setFontColor(const QColor& color);
    QColor fontColor() const { return titleColor_; }

    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling);
    ImagePosition imagePosition() const { return position_; }
    void setImagePosition(ImagePosition position);

    QSize sizeHint() const override;

protected:
    void showLook(const Look& look) override;
    void showNormalImage(const QImage& image) override;
    void paintContent(QPainter& p) override;

private:
    QColor titleColor_;
    ImageScaling scaling_ = ImageScaling::AxesIndependently;
    ImagePosition position_ = ImagePosition::Overlaps;
};

// Close buttons of tabs and lists form their own class; they behave as
// KLVButton.
class KLVTabCloseButton : public KLVButton {
    Q_OBJECT
public:
    using KLVButton::KLVButton;
};

}  // namespace widgets
