#pragma once
// What a document view's annotation operations drive on screen: the
// document's tool strip and palettes, its note editor, its page backdrop's
// cursor and the main window's drawing modes. One per document view, made
// with its annotation tools.

#include "annotations/model/postil_operations.h"
#include "annotations/mu_note_view.h"

#include <QPointer>

class QWidget;

namespace docview {
class MuDocumentController;
}

namespace annotations {

class NoteToolController;

class DocumentPostilHost : public PostilToolHost {
public:
    DocumentPostilHost(docview::MuDocumentController& controller, NoteToolController* tools);

    void entryModel(Mode mode) override;
    void exitModel(Mode mode) override;
    void selectShapeButtonType(const std::string& kind) override;
    void selectToolButtonType(const std::string& name) override;
    void changeStateOfSelectButtonType(const std::string& name) override;
    void cancelAllSelectButton() override;
    void clickNoteToolButttonSelected(bool selected, const std::string& name) override;
    void showNoteToolView() override;
    void showPalette(Palette palette) override;
    void hidePalette(Palette palette) override;
    void resetCursorRects() override;
    // A new editor over the whole document view, its card in the middle;
    // it replaces the reference to an older one, which stays open.
    void showNoteViewWithPostiltext(const std::string& text, NoteColorBlock colorBlock,
                                    NoteDoneBlock doneBlock) override;

    // The newest note editor while it is open.
    MuNoteView* noteView() const { return noteView_; }

private:
    QWidget* palette(Palette palette) const;

    QPointer<docview::MuDocumentController> controller_;
    QPointer<NoteToolController> tools_;
    QPointer<MuNoteView> noteView_;
};

}  // namespace annotations
