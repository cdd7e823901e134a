#pragma once
// KLVToolButton: an icon over a small caption, for tool strips. Not
// checkable: a click emits clicked() and never changes `selected`; the owner
// calls setSelected().

#include <QAbstractButton>
#include <QImage>

class QLabel;

namespace widgets {

class KLVToolButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KLVToolButton(QWidget* parent = nullptr);

    // Stores both and shows the normal one in the 30x30 image view at the
    // top centre.
    void setNormalImage(const QImage& normalImage, const QImage& selectImage);
    QImage normalImage() const { return normalImage_; }
    QImage selectImage() const { return selectImage_; }

    QString toolText() const { return toolText_; }
    void setToolText(const QString& text);

    bool selected() const { return selected_; }
    // Selected: the select image and the caption in "#157FFB"; otherwise the
    // normal image and "#666666".
    void setSelected(bool selected);

    QLabel* toolImageView() const { return toolImageView_; }
    QLabel* toolTextField() const { return toolTextField_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showImage(const QImage& image);
    void setTextColor(const QString& hex);
    void layoutSubviews();

    QImage normalImage_, selectImage_;
    QString toolText_;
    bool selected_ = false;
    QLabel* toolImageView_;
    QLabel* toolTextField_;
};

}  // namespace widgets
