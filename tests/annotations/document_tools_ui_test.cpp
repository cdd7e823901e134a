// The tool strip and palettes inside a real document view of a one-page
// PDF, driven from the document tool bar's note button.
#include "annotations/document_note_tools.h"
#include "annotations/klv_note_tool_button.h"
#include "annotations/note_palettes.h"
#include "annotations/note_tool_controller.h"
#include "annotations/note_tool_view.h"
#include "docview/mu_tool_view.h"
#include "model_fields.h"
#include "tests/docview/docview_test_support.h"
#include "ui_test_helpers.h"
#include "widgets/klv_button.h"
#include "widgets/klv_tool_button.h"

#include <QSlider>

using annotations::NoteToolController;
using annotations::PostilTypeModel;

namespace {

// The main window as a document view's delegate: it records the shape
// modes it is asked for and sets the tool as the main window does.
struct FakeMainWindow : docview::MuToolViewDegate {
    // The calls in the order they came, so a test can compare the whole list and notice an extra
    // one.
    std::vector<std::string> calls;
    // Sets the shared model as well as recording, because the tests read the tool back from that
    // model after a shape is chosen.
    void enter(const char* name, std::uint64_t tool) {
        calls.emplace_back(name);
        PostilTypeModel::shareInstance().setPostilType(tool);
    }
    // The four shapes have separate values, 4, 8, 16 and 32, so the tool number alone tells which
    // entry method ran.
    void entryRectangularModel() override { enter("entryRectangularModel", 4); }
    void entryCircleModel() override { enter("entryCircleModel", 8); }
    void entryStraightLineModel() override { enter("entryStraightLineModel", 16); }
    void entryArrowLineModel() override { enter("entryArrowLineModel", 32); }
};

class DocumentTools : public docview_test::DocViewTest {
protected:
    // The model is shared by the whole process, so it is reset before anything reads it. The note
    // tools are installed before the document opens, and the controller must then have a tool
    // controller to hand out.
    void SetUp() override {
        DocViewTest::SetUp();
        ui_test::resetModel();
        annotations::installDocumentNoteTools();
        ASSERT_TRUE(docview_test::writePdf(temp("one.pdf"), {{300, 400}}));
        controller = openLocal(temp("one.pdf"), 1200, 700);
        controller->setDelegate(&mainWindow);
        // The page count is waited for, so that no test starts before the one page is there.
        ASSERT_TRUE(docview_test::waitFor([&] { return controller->pageCount() == 1; }));
        (void)QTest::qWaitForWindowExposed(controller.get());
        tools = annotations::noteToolController(*controller);
        ASSERT_NE(tools, nullptr);
    }
    // The controller goes first, while the factory, the model and the base fixture's set-up are
    // still in place. Clearing the factory and the model keeps this fixture's state out of later
    // tests.
    void TearDown() override {
        controller.reset();
        docview::MuDocumentController::setAnnotationToolsFactory(nullptr);
        ui_test::resetModel();
        DocViewTest::TearDown();
    }
    // Pumps events after the click, so that what the click has queued is done before the test
    // checks it.
    void clickNoteButton() {
        ui_test::click(controller->toolView()->noteButton());
        ui_test::pump();
    }
    void clickTool(const char* name) {
        ui_test::click(tools->noteToolView()->buttonNamed(QString::fromLatin1(name)));
        ui_test::pump();
    }
    std::uint64_t tool() const { return PostilTypeModel::shareInstance().postilType(); }

    // Declared before controller and so destroyed after it: the delegate pointer stays valid for
    // the controller's whole life.
    FakeMainWindow mainWindow;
    std::unique_ptr<docview::MuDocumentController> controller;
    // Borrowed from the controller and not freed here; not to be used once TearDown() has reset
    // the controller.
    NoteToolController* tools = nullptr;
};

}  // namespace

TEST_F(DocumentTools, TheStripOpensFromTheToolBarAndSetsTools) {
    annotations::NoteToolView* strip = tools->noteToolView();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), QRect(0, 40, 1200, 40));
    EXPECT_EQ(strip->parentWidget(), controller.get());

    clickNoteButton();
    ASSERT_TRUE(controller->toolView()->noteButton()->selected());
    EXPECT_TRUE(strip->isVisible());
    // Opening the strip alone chooses no tool.
    EXPECT_EQ(tool(), 0u);

    clickTool("highlightButton");
    EXPECT_EQ(tool(), 512u);
    EXPECT_TRUE(tools->noteColorView()->isVisible());
    clickTool("underlineButton");
    // A new tool replaces the old one and is not added to it: 256, not 512 + 256 = 768.
    EXPECT_EQ(tool(), 256u);
    clickTool("penButton");
    EXPECT_EQ(tool(), 1u);
    EXPECT_EQ(controller->backView()->cursor().shape(), Qt::BitmapCursor);
    ui_test::saveShot(controller.get(), "document_with_pen_palette");

    // The pen again: tool 0, the arrow, the strip stays open.
    clickTool("penButton");
    EXPECT_EQ(tool(), 0u);
    EXPECT_EQ(controller->backView()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(strip->isVisible());
    // Only the pen's palette closes with the pen.
    EXPECT_FALSE(tools->noteStrokeView()->isVisible());
}

TEST_F(DocumentTools, ShapesGoThroughTheMainWindow) {
    clickNoteButton();
    clickTool("shapeButton");
    // The shape button already selects 4, the value that entryRectangularModel() also sets.
    EXPECT_EQ(tool(), 4u);
    ui_test::click(tools->noteShapeView()->toolButtons()[3]);
    ui_test::pump();
    // One call in the whole list shows that the shape button itself did not go through the main
    // window; only the fourth shape did.
    EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"entryArrowLineModel"}));
    EXPECT_EQ(tool(), 32u);

    // A shape width goes to the shape style.
    tools->noteShapeView()->lineWidthSlider()->setValue(250);
    // The slider counts in hundredths: 250 is stored as the text "2.5".
    EXPECT_EQ(PostilTypeModel::shareInstance().shapeLineWidthStr(), "2.5");
}

TEST_F(DocumentTools, TurningTheNoteButtonOffResetsEverything) {
    clickNoteButton();
    clickTool("penButton");
    // An ASSERT, because the arrow expected at the end proves a reset only if the pen's cursor was
    // really set before.
    ASSERT_EQ(controller->backView()->cursor().shape(), Qt::BitmapCursor);
    // The second click turns the note button off; strip, palette, pen button, tool and cursor must
    // all follow.
    clickNoteButton();
    EXPECT_FALSE(controller->toolView()->noteButton()->selected());
    EXPECT_FALSE(tools->noteToolView()->isVisible());
    EXPECT_FALSE(tools->noteStrokeView()->isVisible());
    EXPECT_FALSE(tools->noteToolView()->penButton()->selected());
    EXPECT_EQ(tool(), 0u);
    EXPECT_EQ(controller->backView()->cursor().shape(), Qt::ArrowCursor);
}
