#pragma once
// KLVNoteToolButton: a button of the annotation tool strip, a toggle with a
// 20x20 image and its title side by side. It keeps the four looks and the
// pointer handling of the client's owner-drawn buttons (KLVStateButton) but
// shows the state's image in its own image view and the title in its own
// label. A release inside flips `selected`, and the action runs on a later
// turn of the event loop, so the owner already sees the new value.

#include "widgets/klv_state_button.h"

#include <functional>

class QLabel;

namespace annotations {

class TailLabel;

class KLVNoteToolButton : public widgets::KLVStateButton {
    Q_OBJECT
public:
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

    void setAction(Action action);

    // The label's text; the label takes the normal title colour.
    void setTitleValue(const QString& title);
    QString titleValue() const;
    void setFontColor(const QColor& color);
    QColor fontColor() const;

    TailLabel* titleLB() const { return titleLB_; }
    QLabel* imageView() const { return imageView_; }

protected:
    void showLook(const Look& look) override;
    void showNormalImage(const QImage& image) override;

private:
    TailLabel* titleLB_;
    QLabel* imageView_;
};

}  // namespace annotations
