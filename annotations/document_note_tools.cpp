/*
 * Registers a factory through which a MuDocumentController gets its annotation tools object. That
 * object creates a NoteToolController, connects it to the page backdrop and to the controller's
 * delegate, and only then lets it build its widgets. A drawing mode entered or left in the tools
 * comes back through a callback and is turned into the matching delegate message, while the tool
 * bar's note button sends its selected state the other way.
 */
#include "annotations/document_note_tools.h"

#include "annotations/model/postil_type_model.h"
#include "annotations/note_tool_controller.h"
#include "docview/mu_document_controller.h"
#include "docview/mu_tool_view.h"
#include "widgets/klv_button.h"
#include "widgets/simple_views.h"

#include <QPointer>

namespace annotations {
namespace {

using ModeMessage = void (docview::MuToolViewDegate::*)();

// The delegate's message of a drawing mode.
ModeMessage modeMessage(NoteToolController::Mode mode, bool entry) {
    using D = docview::MuToolViewDegate;
    using M = NoteToolController::Mode;
    switch (mode) {
    case M::Writing:
        return entry ? &D::entryWritingModel : &D::exitWritingModel;
    case M::Circle:
        return entry ? &D::entryCircleModel : &D::exitCircleModel;
    case M::StraightLine:
        return entry ? &D::entryStraightLineModel : &D::exitStraightLineModel;
    case M::ArrowLine:
        return entry ? &D::entryArrowLineModel : &D::exitArrowLineModel;
    // Leaves the switch for the return below, which also serves a value that no case names, so the
    // caller gets a usable member pointer either way.
    case M::Rectangular:
        break;
    }
    return entry ? &D::entryRectangularModel : &D::exitRectangularModel;
}

class DocumentNoteTools : public docview::MuDocumentController::AnnotationTools {
public:
    explicit DocumentNoteTools(docview::MuDocumentController& controller)
        : tools_(new NoteToolController(&controller)) {
        // The page backdrop shows the pen cursor while the pen is the tool.
        widgets::MuBackView* backView = controller.backView();
        // A source that is already set is kept. The lambda captures nothing and asks the shared
        // model at each call, so it follows later tool changes.
        if (!backView->currentTool)
            backView->currentTool = [] { return PostilTypeModel::shareInstance().postilType(); };
        tools_->setBackView(backView);
        // The delegate is read at each report: the main window sets it after
        // the view is built, and a controller without one reports nowhere.
        QPointer<docview::MuDocumentController> owner(&controller);
        // The QPointer turns null when the controller is destroyed, so a late report is dropped
        // instead of reaching a dead object.
        tools_->enterMode = [owner](NoteToolController::Mode mode) {
            if (owner && owner->delegate())
                (owner->delegate()->*modeMessage(mode, true))();
        };
        tools_->exitMode = [owner](NoteToolController::Mode mode) {
            if (owner && owner->delegate())
                (owner->delegate()->*modeMessage(mode, false))();
        };
        // Comes last, so the widgets are built with the backdrop and both callbacks already in
        // place.
        tools_->setupUI();
    }

    void noteWithToolView(docview::MuToolView* toolView) override {
        if (tools_ && toolView)
            tools_->noteWithToolView(toolView->noteButton()->selected());
    }

    NoteToolController* tools() const { return tools_; }

    PostilToolHost* postilToolHost() override { return tools_; }

private:
    // A child of the controller's view, gone with it.
    QPointer<NoteToolController> tools_;
};

}  // namespace

void installDocumentNoteTools() {
    docview::MuDocumentController::setAnnotationToolsFactory([](docview::MuDocumentController& controller) {
        return std::unique_ptr<docview::MuDocumentController::AnnotationTools>(new DocumentNoteTools(controller));
    });
}

// The cast gives null both when the controller has no tools and when they are of another class.
NoteToolController* noteToolController(docview::MuDocumentController& controller) {
    auto* tools = dynamic_cast<DocumentNoteTools*>(controller.annotationTools());
    return tools ? tools->tools() : nullptr;
}

}  // namespace annotations
