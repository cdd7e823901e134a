// The note editor as the annotation operations open it: over the whole
// document view, its card in the middle, the text given; its reports go to
// the operations' blocks.
#include "annotations/mu_note_view.h"
#include "annotations/note_tool_controller.h"

#include <QTextEdit>
#include <QTimer>

namespace annotations {

MuNoteView* NoteToolController::noteView() const {
    return noteView_;
}

void NoteToolController::showNoteViewWithPostiltext(const std::string& text, NoteColorBlock colorBlock,
                                                    NoteDoneBlock doneBlock) {
    QWidget* view = view_;
    const Rect card = noteCardFrame(view->width(), view->height());
    auto* editor = new MuNoteView(view->rect(), QRectF(card.x, card.y, card.width, card.height).toRect(), view);
    noteView_ = editor;
    // OK and close come from the editor's own buttons: it is hidden at once
    // and deleted when the report has returned.
    QPointer<MuNoteView> self(editor);
    editor->setEnterButtonClick([self, doneBlock](const QString& text, const QString& color) {
        if (!self)
            return;
        self->hide();
        self->deleteLater();
        if (doneBlock)
            doneBlock(text.toStdString(), color.toStdString());
    });
    editor->setCancelButtonClick([self] {
        if (!self)
            return;
        self->detailView()->clearFocus();
        self->hide();
        self->deleteLater();
    });
    editor->setColorButtonsClick([colorBlock](const QString& color) {
        if (colorBlock)
            colorBlock(color.toStdString());
    });
    editor->setDetailString(QString::fromStdString(text));
    editor->show();
    editor->raise();
    editor->detailView()->setFocus();
    // The page that asked for the editor is still inside its own gesture (a
    // drag's release, a menu choice) and takes the keyboard back when that
    // ends; the editor asks again once it has, so typing goes into the note.
    QTextEdit* detail = editor->detailView();
    QTimer::singleShot(0, detail, [detail] { detail->setFocus(); });
}

}  // namespace annotations
