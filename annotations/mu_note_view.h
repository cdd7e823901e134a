#pragma once
// MuNoteView: the note editor, a modal 400x300 card with a grey title bar
// "笔记", a close button, a text area on a pale yellow ground and an OK
// button. It covers the area it is given (the whole document view) and
// swallows every pointer and wheel event outside the card's controls, so
// the page beneath cannot be used while it is open; around the card it is
// transparent. It only collects the text: OK and close are reported through
// blocks, and the owner removes the editor (with deleteLater, since the
// report comes from one of its buttons).

#include "widgets/simple_views.h"

#include <QRect>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAbstractScrollArea;
class QTextEdit;

namespace widgets {
class KLVButton;
}

namespace annotations {

class TailLabel;

class MuNoteView : public widgets::BaseView {
    Q_OBJECT
public:
    using EnterBlock = std::function<void(const QString& text, const QString& color)>;
    using CancelBlock = std::function<void()>;
    using ColorBlock = std::function<void(const QString& color)>;

    // `frame`: the area covered, in the parent. `mainViewFrame`: the card's
    // place in the editor; an empty one centres a 400x300 card. The text
    // area shows its scroller whenever the text is taller than the area.
    MuNoteView(const QRect& frame, const QRect& mainViewFrame, QWidget* parent = nullptr);
    // A centred card whose scroller is only ever turned on by
    // setDetailString().
    explicit MuNoteView(const QRect& frame, QWidget* parent = nullptr);

    void setEnterButtonClick(EnterBlock block) { enterBlock_ = std::move(block); }
    const EnterBlock& enterButtonClickBlock() const { return enterBlock_; }
    void setCancelButtonClick(CancelBlock block) { cancelBlock_ = std::move(block); }
    const CancelBlock& cancelButtonClickBlock() const { return cancelBlock_; }
    void setColorButtonsClick(ColorBlock block) { colorBlock_ = std::move(block); }
    const ColorBlock& colorButtonsClickBlock() const { return colorBlock_; }

    // Shows the text; a text taller than the area turns the scroller on
    // (never off).
    void setDetailString(const QString& text);

    widgets::BaseView* mainView() const { return mainView_; }
    QWidget* titileBackView() const { return titileBackView_; }
    TailLabel* titleLB() const { return titleLB_; }
    // The text area; it is its own scroller.
    QTextEdit* detailView() const { return detailView_; }
    QAbstractScrollArea* scrollView() const;
    widgets::KLVButton* enterButton() const { return enterButton_; }
    widgets::KLVButton* cancelButton() const { return cancelButton_; }
    QRect mainViewFrame() const { return mainViewFrame_; }
    const QStringList& colorHexStrings() const { return colorHexStrings_; }
    const QString& colorStr() const { return colorStr_; }

    // OK: the text ("" when there is none) and the note colour, to the OK
    // block. The editor stays; its owner removes it.
    void enterButtonClick();
    // Close: only the close block.
    void cancelButtonClick();
    // The colour of a swatch (there are none: any sender gives the first
    // colour) to the colour block.
    void colorButtonsClick(QAbstractButton* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupUIWithMainViewFrame(const QRect& mainViewFrame);
    // Shows the scroller exactly while the text is taller than the area.
    void boundsDidChangeNotification();
    double visibleHeightLimit() const;

    widgets::BaseView* mainView_ = nullptr;
    QWidget* titileBackView_ = nullptr;
    TailLabel* titleLB_ = nullptr;
    QTextEdit* detailView_ = nullptr;
    widgets::KLVButton* enterButton_ = nullptr;
    widgets::KLVButton* cancelButton_ = nullptr;
    QList<QAbstractButton*> colorButtons_;
    QRect mainViewFrame_;
    QStringList colorHexStrings_;
    QString colorStr_;
    EnterBlock enterBlock_;
    CancelBlock cancelBlock_;
    ColorBlock colorBlock_;
};

}  // namespace annotations
