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

class DocumentNoteTools : public docview::MuDocumentController::AnnotationTools {
public:
    explicit DocumentNoteTools(docview::MuDocumentController& controller)
        : tools_(new NoteToolController(&controller)) {
        // The page backdrop shows the pen cursor while the pen is the tool.
        widgets::MuBackView* backView = controller.backView();
        if (!backView->currentTool)
            backView->currentTool = [] { return PostilTypeModel::shareInstance().postilType(); };
        tools_->setBackView(backView);
        // The delegate is read at each report: the main window sets it after
        // the view is built, and a controller without one reports nowhere.
        QPointer<docview::MuDocumentController> owner(&controller);
        const auto toDelegate = [owner](void (docview::MuToolViewDegate::*entry)()) {
            return [owner, entry] {
                if (owner && owner->delegate())
                    (owner->delegate()->*entry)();
            };
        };
        tools_->entryRectangularModel = toDelegate(&docview::MuToolViewDegate::entryRectangularModel);
        tools_->entryCircleModel = toDelegate(&docview::MuToolViewDegate::entryCircleModel);
        tools_->entryStraightLineModel = toDelegate(&docview::MuToolViewDegate::entryStraightLineModel);
        tools_->entryArrowLineModel = toDelegate(&docview::MuToolViewDegate::entryArrowLineModel);
        tools_->setupUI();
    }

    void noteWithToolView(docview::MuToolView* toolView) override {
        if (tools_ && toolView)
            tools_->noteWithToolView(toolView->noteButton()->selected());
    }

    NoteToolController* tools() const { return tools_; }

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

NoteToolController* noteToolController(docview::MuDocumentController& controller) {
    auto* tools = dynamic_cast<DocumentNoteTools*>(controller.annotationTools());
    return tools ? tools->tools() : nullptr;
}

}  // namespace annotations
