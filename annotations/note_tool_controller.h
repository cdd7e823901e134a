#pragma once
// The document controller's side of the annotation tool strip and its
// palettes: it makes the strip and the three palettes on first use, places
// them over the document view, turns strip clicks into the current tool and
// palette reports into the tool's style (PostilTypeModel), and closes
// everything when the tool bar's note button goes off.
//
// The document controller owns one per document view and forwards to it;
// the calls it makes of its own delegate (the main window) and of its page
// backdrop come back through the hooks below, so this library needs nothing
// of the document view. It is also the tool host of the document's
// annotation operations (context-menu tools, tab switch, note editor). The
// tool is process-wide, the strip and palettes are this document's. Main
// thread only.

#include "annotations/model/postil_operations.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace widgets {
class MuBackView;
}

namespace annotations {

class NoteToolView;
class NoteColorView;
class NoteStrokeView;
class NoteShapeView;
class MuNoteView;

class NoteToolController : public QObject, public PostilToolHost {
    Q_OBJECT
public:
    // `view` is the document controller's view: the parent of the strip and
    // the palettes, and of this object.
    explicit NoteToolController(QWidget* view);

    // The page backdrop whose cursor follows the tool; may be unset.
    void setBackView(widgets::MuBackView* backView);

    // The delegate's entry…Model and exit…Model messages, run only when set
    // (the delegate answers to them). The main window sets the mode's tool
    // (1, 4, 8, 16, 32), or 0 on exit.
    std::function<void(Mode mode)> enterMode;
    std::function<void(Mode mode)> exitMode;

    // Made on first read, hidden, children of the view.
    NoteToolView* noteToolView();
    NoteColorView* noteColorView();
    NoteStrokeView* noteStrokeView();
    NoteShapeView* noteShapeView();

    // The annotation part of the view's set-up: all four over everything
    // else, hidden; the strip across the top under the 40-pixel tool bar,
    // following the view's width; the palettes at (10, 85), 260 wide, 200,
    // 250 and 300 high.
    void setupUI();

    // The strip's report, also sent with YES by the page's context menu.
    void clickNoteToolButttonSelected(bool selected, const QString& buttonType);
    // A palette's style for the current tool; nothing at tool 0.
    void savePostilTypeModelWithColorStr(const QString& color, double opacity, double lineWidth);
    // The shape palette's kind, to the delegate's shape mode.
    void modeTypeChangeWithTypeString(const QString& kind);
    // The tool bar's note button was clicked; `noteButtonSelected` is its
    // state after the click.
    void noteWithToolView(bool noteButtonSelected);

    // PostilToolHost: what the annotation operations ask of the strip, the
    // palettes, the delegate and the backdrop.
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
    // A new editor over the whole view, its card in the middle; it replaces
    // the reference to an older one, which stays open.
    void showNoteViewWithPostiltext(const std::string& text, NoteColorBlock colorBlock,
                                    NoteDoneBlock doneBlock) override;
    // The newest note editor while it is open.
    MuNoteView* noteView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hidePalettes();
    QWidget* palette(Palette which);
    void placeStrip();

    QWidget* view_;
    QPointer<widgets::MuBackView> backView_;
    NoteToolView* noteToolView_ = nullptr;
    NoteColorView* noteColorView_ = nullptr;
    NoteStrokeView* noteStrokeView_ = nullptr;
    NoteShapeView* noteShapeView_ = nullptr;
    QPointer<MuNoteView> noteView_;
};

}  // namespace annotations
