#pragma once
// KLVStateButton: what the client's owner-drawn buttons share. One look per
// visual state (normal, hover, highlight while pressed, selected), the
// background and border of the state applied last, and the pointer
// handling that decides when the button fires: its own handling replaces
// QAbstractButton's, so clicked()/toggled() are never emitted, and the
// action runs on a later turn of the event loop, never inside the release.
// A subclass shows the state's image and title its own way (showLook) and
// may paint between the background and the border (paintContent).

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>

class QPainter;

namespace widgets {

class KLVStateButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonState : quint64 { Normal = 0, Hover = 1, Highlight = 2, Selected = 3 };

    ~KLVStateButton() override;

    quint64 buttonState() const { return state_; }
    // A new state is stored, `selected` becomes (state == 3) and the state's
    // look is applied; the current state again does nothing.
    void setButtonState(quint64 state);
    bool selected() const { return selected_; }
    // Always applies state 3 or 0, even when nothing changed; never sends
    // the action.
    void setSelected(bool selected);
    bool canSelected() const { return canSelected_; }
    void setCanSelected(bool canSelected);
    bool hasBorder() const { return hasBorder_; }
    void setHasBorder(bool hasBorder);
    bool hover() const { return hover_; }

    // Per-state values; setting one only stores it, it shows when a state is
    // next applied (setNormalImage() excepted, which shows at once).
#define KLV_STATE_BUTTON_VALUES(Name)                                                              \
    double corner##Name##Radius() const { return looks_[Name].radius; }                            \
    void setCorner##Name##Radius(double v) { looks_[Name].radius = v; }                            \
    double border##Name##Width() const { return looks_[Name].borderWidth; }                        \
    void setBorder##Name##Width(double v) { looks_[Name].borderWidth = v; }                        \
    QColor border##Name##Color() const { return looks_[Name].borderColor; }                        \
    void setBorder##Name##Color(const QColor& v) { looks_[Name].borderColor = v; }                 \
    QColor background##Name##Color() const { return looks_[Name].background; }                    \
    void setBackground##Name##Color(const QColor& v) { looks_[Name].background = v; }
    KLV_STATE_BUTTON_VALUES(Normal)
    KLV_STATE_BUTTON_VALUES(Hover)
    KLV_STATE_BUTTON_VALUES(Highlight)
    KLV_STATE_BUTTON_VALUES(Selected)
#undef KLV_STATE_BUTTON_VALUES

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
    // Stores the image and shows it at once.
    void setNormalImage(const QImage& image);
    QImage hoverImage() const { return looks_[Hover].image; }
    void setHoverImage(const QImage& image) { looks_[Hover].image = image; }
    QImage highlightImage() const { return looks_[Highlight].image; }
    void setHighlightImage(const QImage& image) { looks_[Highlight].image = image; }
    QImage selectedImage() const { return looks_[Selected].image; }
    void setSelectedImage(const QImage& image) { looks_[Selected].image = image; }
    // The image shown now; a state without an image keeps it.
    QImage defaultImage() const { return defaultImage_; }

    // Applies one state's look (a state outside 0..3 has none: no radius,
    // no border, transparent colours and no image).
    void updateButtonApperaceWithState(quint64 state);

protected:
    struct Look {
        double radius = 0;
        double borderWidth = 0;
        QColor borderColor, titleColor, background;
        QImage image;
    };

    // The looks start as the client's grey buttons; a subclass applies the
    // first state itself, once it can show it.
    explicit KLVStateButton(QWidget* parent = nullptr);

    // Shows the image and title colour of the look being applied.
    virtual void showLook(const Look&) {}
    // Shows an image just set as the normal one.
    virtual void showNormalImage(const QImage&) {}
    // Draws over the background, under the border.
    virtual void paintContent(QPainter&) {}

    void setDefaultImage(const QImage& image) { defaultImage_ = image; }
    Look& look(ButtonState state) { return looks_[state]; }
    // The action, run with the button (as the subclass `Button` that set
    // it) on a later turn after a release inside; an empty one runs nothing.
    template <class Button>
    void setButtonAction(std::function<void(Button*)> action) {
        if (action)
            action_ = [action = std::move(action)](KLVStateButton* self) { action(static_cast<Button*>(self)); };
        else
            action_ = nullptr;
    }

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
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
    quint64 state_ = Normal;
    bool selected_ = false;
    bool canSelected_ = true;
    bool hasBorder_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    std::function<void(KLVStateButton*)> action_;
};

}  // namespace widgets
