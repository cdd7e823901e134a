/*
 * Builds the note editor's card and passes what the user does in it to callbacks. Both
 * constructors lay out the card through one setup routine, which has to run before any signal is
 * connected because it creates the text area. Text enters through setDetailString and leaves as
 * plain text, with the current colour, when the check button is clicked. Neither button hides or
 * closes the view here; that is left to the callbacks.
 */
#include "annotations/mu_note_view.h"

#include "annotations/filled_view.h"
#include "annotations/label.h"
#include "widgets/klv_button.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextEdit>

namespace annotations {
namespace {

// The same 400 by 300 as noteCardFrame in the operations header; change the two together.
constexpr int kCardWidth = 400;
constexpr int kCardHeight = 300;
constexpr int kTitleBarHeight = 40;
// Also the text area's base colour, so the editor blends into the card.
const QColor kCardColor(0xFF, 0xF3, 0xC5);

// The card: swallows the pointer like every modal backdrop and paints the
// rounded pale-yellow ground.
class NoteCard : public widgets::BaseView {
public:
    using BaseView::BaseView;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(card, kCardColor);
    }
};


}  // namespace

MuNoteView::MuNoteView(const QRect& frame, const QRect& mainViewFrame, QWidget* parent) : BaseView(parent) {
    setGeometry(frame);
    setupUIWithMainViewFrame(mainViewFrame);
    // Scrolling and typing both change what is shown of the text.
    connect(detailView_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { boundsDidChangeNotification(); });
    // Bound to the layout of the document present now; giving the text area another document would
    // leave this connection behind. setPlainText keeps the document.
    connect(detailView_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { boundsDidChangeNotification(); });
}

MuNoteView::MuNoteView(const QRect& frame, QWidget* parent) : BaseView(parent) {
    setGeometry(frame);
    setupUIWithMainViewFrame(QRect());
}

void MuNoteView::setupUIWithMainViewFrame(const QRect& mainViewFrame) {
    colorHexStrings_ = {QStringLiteral("#98F5FF"), QStringLiteral("#69a7fc"), QStringLiteral("#F6EFC5"),
                        QStringLiteral("#FDE7E6"), QStringLiteral("#9CCEA2")};
    // The colour reported with the text until colorButtonsClick picks another.
    colorStr_ = colorHexStrings_.first();
    constexpr int cw = kCardWidth, ch = kCardHeight;
    // An empty frame centres the card: in a 1000 by 800 view it starts at (300, 250). The children
    // below are placed from the card constants, so a frame of another size does not rescale them.
    mainViewFrame_ = mainViewFrame.isEmpty()
                         ? QRect(width() / 2 - cw / 2, height() / 2 - ch / 2, cw, ch)
                         : mainViewFrame;
    mainView_ = new NoteCard(this);
    mainView_->setGeometry(mainViewFrame_);

    titileBackView_ = new FilledView(QColor(0x99, 0x99, 0x99), mainView_);
    titileBackView_->setGeometry(0, 0, cw, kTitleBarHeight);
    const QString title = QStringLiteral("笔记");
    const QSizeF size = textSize(title, 13);
    titleLB_ = new TailLabel(title, 13, Qt::white, titileBackView_);
    // Centred on y 20, the middle of the title bar; toAlignedRect rounds outwards, so fractional
    // text sizes are not cut.
    titleLB_->setGeometry(QRectF(20, 20 - size.height() / 2, size.width() + 20, size.height()).toAlignedRect());

    const QString close = QStringLiteral("note_close.png");
    cancelButton_ = widgets::KLVButton::buttonWithFrame(QRect(cw - 35, kTitleBarHeight / 2 - 12, 25, 25), close,
                                                        close, titileBackView_);
    cancelButton_->setAction([this] { cancelButtonClick(); });

    detailView_ = new QTextEdit(mainView_);
    // 360 by 170 at (20, 60): it ends at y 230, 20 above the separator at 250.
    detailView_->setGeometry(20, kTitleBarHeight + 20, cw - 40, ch - kTitleBarHeight - 90);
    // Pasted formatting is dropped, in line with enterButtonClick handing over plain text only.
    detailView_->setAcceptRichText(false);
    // Tab and Return are text in a note.
    detailView_->setTabChangesFocus(false);
    detailView_->setFrameShape(QFrame::NoFrame);
    detailView_->setLineWrapMode(QTextEdit::WidgetWidth);
    detailView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailView_->setFont(systemFont(15));
    QPalette palette = detailView_->palette();
    palette.setColor(QPalette::Base, kCardColor);
    palette.setColor(QPalette::Text, Qt::black);
    detailView_->setPalette(palette);

    auto* separator = new FilledView(QColor(0xCC, 0xCC, 0xCC), mainView_);
    separator->setGeometry(0, ch - 50, cw, 1);

    const QString check = QStringLiteral("note_check.png");
    enterButton_ = widgets::KLVButton::buttonWithFrame(QRect(cw - 35, ch - 50 + 12, 25, 25), check, check, mainView_);
    enterButton_->setAction([this] { enterButtonClick(); });
}

QAbstractScrollArea* MuNoteView::scrollView() const {
    return detailView_;
}

double MuNoteView::visibleHeightLimit() const {
    // 300 - 40 - 90 = 170, the text area's height in the setup; both must change together.
    return kCardHeight - kTitleBarHeight - 90;
}

void MuNoteView::setDetailString(const QString& text) {
    detailView_->setPlainText(text);
    // The caret after the text: reopening a note is mostly to go on with it.
    detailView_->moveCursor(QTextCursor::End);
    // Measured as the area lays it out now, at its current width.
    detailView_->document()->setTextWidth(detailView_->viewport()->width());
    // Only switches the bar on; boundsDidChangeNotification is what takes it away again.
    if (detailView_->document()->size().height() > visibleHeightLimit())
        detailView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MuNoteView::boundsDidChangeNotification() {
    const bool taller = detailView_->document()->size().height() > visibleHeightLimit();
    detailView_->setVerticalScrollBarPolicy(taller ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void MuNoteView::enterButtonClick() {
    if (!enterBlock_)
        return;
    // Empty text is passed on too; the callback decides what it means.
    enterBlock_(detailView_->toPlainText(), colorStr_);
}

void MuNoteView::cancelButtonClick() {
    if (cancelBlock_)
        cancelBlock_();
}

void MuNoteView::colorButtonsClick(QAbstractButton* sender) {
    qsizetype position = colorButtons_.indexOf(sender);
    // indexOf gives -1 for an unknown sender; that falls back to the first colour, and the upper
    // bound keeps the index inside the five-entry list.
    if (position < 0 || position >= 5)
        position = 0;
    // Stored before the report, so a later OK carries the same colour even when no colour callback
    // is set.
    colorStr_ = colorHexStrings_[position];
    if (colorBlock_)
        colorBlock_(colorStr_);
}

void MuNoteView::mousePressEvent(QMouseEvent* event) {
    BaseView::mousePressEvent(event);
    update();
}

}  // namespace annotations
