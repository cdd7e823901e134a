#pragma once
// KLVButton: the owner-drawn button of the whole client. It paints itself
// from one look per visual state (normal, hover, highlight, selected) and
// decides itself when it fires: its own pointer handling replaces
// QAbstractButton's, so clicked()/toggled() are never emitted; the action
// runs on the next turn of the event loop, never inside the release.

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>
#include <variant>

namespace widgets {

class KLVButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonState : uint { Normal = 0, Hover = 1, Highlight = 2, Selected = 3 };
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

    uint buttonState() const { return state_; }
    // A new state is stored, `selected` becomes (state == 3) and the state's
    // look is applied; the current state again does nothing.
    void setButtonState(uint state);
    bool selected() const { return selected_; }
    // Always applies state 3 or 0, even when nothing changed.
    void setSelected(bool selected);
    bool canSelected() const { return canSelected_; }
    void setCanSelected(bool canSelected);
    bool hasBorder() const { return hasBorder_; }
    void setHasBorder(bool hasBorder);
    bool hover() const { return hover_; }

    QString title() const { return text(); }
    // Also gives the title the normal title colour, whatever the state.
    void setTitle(const QString& title);
    // Gives the whole title that colour until the next state is applied.
    void setFontColor(const QColor& color);
    QColor fontColor() const { return titleColor_; }

    // Per-state values; setting one only stores it, it shows when a state is
    // next applied (setNormalImage() excepted, which shows at once).
#define KLV_BUTTON_STATE_VALUES(Name, name)                                                       \
    double corner##Name##Radius() const { return looks_[name].radius; }                            \
    void setCorner##Name##Radius(double v) { looks_[name].radius = v; }                            \
    double border##Name##Width() const { return looks_[name].borderWidth; }                        \
    void setBorder##Name##Width(double v) { looks_[name].borderWidth = v; }                        \
    QColor border##Name##Color() const { return looks_[name].borderColor; }                        \
    void setBorder##Name##Color(const QColor& v) { looks_[name].borderColor = v; }                 \
    QColor background##Name##Color() const { return looks_[name].background; }                    \
    void setBackground##Name##Color(const QColor& v) { looks_[name].background = v; }
    KLV_BUTTON_STATE_VALUES(Normal, Normal)
    KLV_BUTTON_STATE_VALUES(Hover, Hover)
    KLV_BUTTON_STATE_VALUES(Highlight, Highlight)
    KLV_BUTTON_STATE_VALUES(Selected, Selected)
#undef KLV_BUTTON_STATE_VALUES

    // Title colours per state.
    QColor normalColor() const { return looks_[Normal].titleColor; }
    void setNormalColor(const QColor& c) { looks_[Normal].titleColor = c; }
    QColor hoverColor() const { return looks_[Hover].titleColor; }
    void setHoverColor(const QColor& c) { looks_[Hover].titleColor = c; }
    QColor highlightColor() const { return looks_[Highlight].titleColor; }
    void setHighlightColor(const QColor& c) { looks_[Highlight].titleColor = c; }
    QColor selectedColor() const { return looks_[Selected].titleColor; }
    void setSelectedColor(const QColor& c) { looks_[Selected].titleColor = c; }

    QImage normalImage() const { return looks_[Normal].image; }
    void setNormalImage(const QImage& image);
    QImage hoverImage() const { return looks_[Hover].image; }
    void setHoverImage(const QImage& image) { looks_[Hover].image = image; }
    QImage highlightImage() const { return looks_[Highlight].image; }
    void setHighlightImage(const QImage& image) { looks_[Highlight].image = image; }
    QImage selectedImage() const { return looks_[Selected].image; }
    void setSelectedImage(const QImage& image) { looks_[Selected].image = image; }
    // The image last applied; a state without an image keeps it.
    QImage defaultImage() const { return defaultImage_; }

    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling);
    ImagePosition imagePosition() const { return position_; }
    void setImagePosition(ImagePosition position);

    // Applies one state's look (a state outside 0..3 has none: no radius,
    // no border, transparent colours).
    void updateButtonApperaceWithState(uint state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Look {
        double radius = 0;
        double borderWidth = 0;
        QColor borderColor, titleColor, background;
        QImage image;
    };
    // What paintEvent draws: the look applied last, not the stored values.
    struct Shown {
        double radius = 0;
        double borderWidth = 0;
        QColor borderColor = Qt::transparent;
        QColor background = Qt::transparent;
    };

    void pointerEntered();
    void pointerExited();
    void sendActionLater();

    Look looks_[4];
    Shown shown_;
    QImage defaultImage_;
    QColor titleColor_;
    uint state_ = Normal;
    bool selected_ = false;
    bool canSelected_ = true;
    bool hasBorder_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    ImageScaling scaling_ = ImageScaling::AxesIndependently;
    ImagePosition position_ = ImagePosition::Overlaps;
    std::variant<std::monostate, std::function<void()>, std::function<void(KLVButton*)>> action_;
};

// Close buttons of tabs and lists form their own class; they behave as
// KLVButton.
class KLVTabCloseButton : public KLVButton {
    Q_OBJECT
public:
    using KLVButton::KLVButton;
};

}  // namespace widgets
