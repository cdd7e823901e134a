#pragma once
// KLVNoteToolButton: a button of the annotation tool strip, a toggle with a
// 20x20 image and its title side by side. It keeps the four looks of the
// client's owner-drawn buttons (normal, hover, highlight while pressed,
// selected) but shows the state's image in its own image view and the
// title in its own label. Like KLVButton it decides itself when it fires:
// a release inside flips `selected`, and the action runs on a later turn of
// the event loop, so the owner already sees the new value.

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>

class QLabel;

namespace annotations {

class TailLabel;

class KLVNoteToolButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonState : quint64 { Normal = 0, Hover = 1, Highlight = 2, Selected = 3 };
    using Action = std::function<void(KLVNoteToolButton*)>;

    explicit KLVNoteToolButton(QWidget* parent = nullptr);
    ~KLVNoteToolButton() override;

    // A strip button: a toggle without border, the image and the title
    // centred side by side, title "#666666" when normal and "#157FFB"
    // otherwise, clear backgrounds, images by resource name.
    static KLVNoteToolButton* buttonWithFrame(const QRect& frame, const QString& title, const QString& normalImage,
                                              const QString& highlightImage, const QString& hoverImage,
                                              const QString& selectedImage, Action action,
                                              QWidget* parent = nullptr);

    void setAction(Action action) { action_ = std::move(action); }

    quint64 buttonState() const { return buttonState_; }
    // A new state is stored, `selected` becomes (state == 3) and its look is
    // applied; the current state again does nothing.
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

    // The label's text; the label takes the normal title colour.
    void setTitleValue(const QString& title);
    QString titleValue() const;
    void setFontColor(const QColor& color);
    QColor fontColor() const;

#define KLV_NOTE_TOOL_STATE_VALUES(Name, index)                                                 \
    double corner##Name##Radius() const { return looks_[index].radius; }                         \
    void setCorner##Name##Radius(double v) { looks_[index].radius = v; }                         \
    double border##Name##Width() const { return looks_[index].borderWidth; }                     \
    void setBorder##Name##Width(double v) { looks_[index].borderWidth = v; }                     \
    QColor border##Name##Color() const { return looks_[index].borderColor; }                     \
    void setBorder##Name##Color(const QColor& v) { looks_[index].borderColor = v; }              \
    QColor background##Name##Color() const { return looks_[index].background; }                  \
    void setBackground##Name##Color(const QColor& v) { looks_[index].background = v; }
    KLV_NOTE_TOOL_STATE_VALUES(Normal, Normal)
    KLV_NOTE_TOOL_STATE_VALUES(Hover, Hover)
    KLV_NOTE_TOOL_STATE_VALUES(Highlight, Highlight)
    KLV_NOTE_TOOL_STATE_VALUES(Selected, Selected)
#undef KLV_NOTE_TOOL_STATE_VALUES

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
    // The image shown now: the last state image that was set.
    QImage defaultImage() const { return defaultImage_; }

    TailLabel* titleLB() const { return titleLB_; }
    QLabel* imageView() const { return imageView_; }

    // Applies a state's look (outside 0..3: no border, clear colours).
    void updateButtonApperaceWithState(quint64 state);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Look {
        double radius = 0;
        double borderWidth = 0;
        QColor borderColor, titleColor, background;
        QImage image;
    };

    void pointerEntered();
    void pointerExited();
    void showImage(const QImage& image);

    Look looks_[4];
    // What paintEvent draws: the look applied last.
    Look shown_;
    QImage defaultImage_;
    quint64 buttonState_ = Normal;
    bool canSelected_ = true;
    bool hasBorder_ = false;
    bool selected_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    TailLabel* titleLB_;
    QLabel* imageView_;
    Action action_;
};

}  // namespace annotations
