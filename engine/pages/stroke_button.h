#pragma once
// The small flat image button of note badges: no border, no title, a clear
// ground, an image that is scaled down to fit (never up) and a second image
// shown while the pointer is over it or while it is selected. Its corners are
// rounded by half its width unless the owner sets another radius.

#include <QAbstractButton>
#include <QImage>
#include <QRect>

#include <functional>

namespace pages {

class StrokeButton : public QAbstractButton {
public:
    using Action = std::function<void(StrokeButton*)>;

    // A button at `frame` in `parent`, showing `normalImage`; `action` runs
    // with the button on every click.
    static StrokeButton* buttonWithFrame(const QRect& frame, const QImage& normalImage, const QImage& selectedImage,
                                         QWidget* parent, Action action);

    explicit StrokeButton(QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    const QImage& normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image);
    const QImage& hoverImage() const { return hoverImage_; }
    void setHoverImage(const QImage& image);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    // The owner's number for the button (its place in the owner's list).
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The image the button shows now.
    const QImage& shownImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool selected_ = false;
    bool hovered_ = false;
    QImage normalImage_;
    QImage hoverImage_;
    double cornerRadius_ = 0;
    int tag_ = 0;
};

}  // namespace pages
