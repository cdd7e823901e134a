/*
 * Drives a note tool controller through real widgets and checks what reaches the shared type
 * model. A strip click sets the tool in the model, picks the palette to show and updates the
 * cursor over the page backdrop. Palette values travel back through the controller into the fields
 * of whichever tool is current. A shape chosen in its palette instead goes out through the
 * enterMode callback, and the fake main window sets the tool. Because the model is one instance
 * for the whole process, the fixture resets it before and after each test.
 */
#include "annotations/klv_note_tool_button.h"
#include "annotations/model/postil_type_model.h"
#include "annotations/note_palettes.h"
#include "annotations/note_tool_controller.h"
#include "annotations/note_tool_view.h"
#include "model_fields.h"
#include "ui_test_helpers.h"
#include "widgets/klv_button.h"
#include "widgets/klv_tool_button.h"
#include "widgets/simple_views.h"

#include <QSlider>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

using namespace annotations;
using ui_test::click;
using ui_test::pump;

namespace {

using Mode = PostilToolHost::Mode;

// The same instance the controller works on, so a value set here is seen by the controller at
// once, and the reverse.
PostilTypeModel& model() {
    return PostilTypeModel::shareInstance();
}

// Stands in for the main window: records the shape modes it is asked for
// and sets the tool as the main window does.
struct FakeMainWindow {
    std::vector<std::string> calls;
    // Logs the call and then sets the tool, so a test can tell a tool set by the main window from
    // one the controller set itself: only the first leaves an entry in calls.
    void enter(const char* name, std::uint64_t tool) {
        calls.emplace_back(name);
        model().setPostilType(tool);
    }
};

// A document view as the controller sees it: its view with the page
// backdrop, the strip and palettes set up, shape modes going to the fake
// main window.
class ToolController : public ::testing::Test {
protected:
    // The model is reset before any widget exists, so the controller starts from default values.
    // The callbacks and the back view are in place before setupUI runs.
    void SetUp() override {
        ui_test::resetModel();
        view = std::make_unique<QWidget>();
        view->resize(900, 600);
        backView = new widgets::MuBackView(view.get());
        backView->setGeometry(0, 40, 900, 560);
        // The backdrop asks the model for the tool whenever it needs it and keeps no copy that
        // could go stale.
        backView->currentTool = [] { return model().postilType(); };
        controller = new NoteToolController(view.get());
        controller->setBackView(backView);
        controller->enterMode = [this](Mode mode) {
            // Indexed by the integer value of Mode, so the rows must stay in the order of the
            // enumerators; a new mode needs a row here or the lookup runs past the end.
            const std::pair<const char*, std::uint64_t> entries[] = {
                {"entryWritingModel", 1},       {"entryRectangularModel", 4},  {"entryCircleModel", 8},
                {"entryStraightLineModel", 16}, {"entryArrowLineModel", 32}};
            const auto& [name, tool] = entries[int(mode)];
            mainWindow.enter(name, tool);
        };
        // Leaving any mode logs the same "exit" and clears the tool to 0.
        controller->exitMode = [this](Mode) { mainWindow.enter("exit", 0); };
        controller->setupUI();
        // Qt's isVisible() is true only when the ancestors are shown too, so without this each
        // visibility check would see false.
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
    }
    void TearDown() override { ui_test::resetModel(); }

    NoteToolView* strip() { return controller->noteToolView(); }
    // Goes through a real mouse click on the button found by name, then lets pending events run so
    // that the results can be checked straight away.
    void clickTool(const char* name) {
        click(strip()->buttonNamed(QString::fromLatin1(name)));
        pump();
    }
    // Which palettes are shown: colour, pen, shape.
    std::vector<bool> shownPalettes() {
        return {controller->noteColorView()->isVisible(), controller->noteStrokeView()->isVisible(),
                controller->noteShapeView()->isVisible()};
    }
    // Qt reports BitmapCursor for a cursor built from an image, which sets the pen apart from the
    // plain arrow.
    bool penCursor() const { return backView->cursor().shape() == Qt::BitmapCursor; }

    // Declared before view and so destroyed after it: the controller's callbacks write to this
    // object through the fixture.
    FakeMainWindow mainWindow;
    std::unique_ptr<QWidget> view;
    // A child of view, which deletes it; the fixture must not.
    widgets::MuBackView* backView = nullptr;
    NoteToolController* controller = nullptr;
};

}  // namespace

TEST_F(ToolController, SetupPlacesAllFourHidden) {
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
    // The strip starts at the backdrop's top, y 40, and takes the full width of the view.
    EXPECT_EQ(strip()->geometry(), QRect(0, 40, 900, 40));
    // The strip ends at 40 + 40 = 80 and the palettes begin 5 below it, at 85. The three share
    // position and width and differ only in height.
    EXPECT_EQ(controller->noteColorView()->geometry(), QRect(10, 85, 260, 200));
    EXPECT_EQ(controller->noteStrokeView()->geometry(), QRect(10, 85, 260, 250));
    EXPECT_EQ(controller->noteShapeView()->geometry(), QRect(10, 85, 260, 300));
    EXPECT_EQ(controller->noteShapeView()->buttonType(), QStringLiteral("rectpostil"));
    EXPECT_TRUE(controller->noteShapeView()->toolButtons()[0]->selected());
    // Above the page area.
    const QObjectList& children = view->children();
    // Qt stacks siblings in child order, so a higher index means the strip is drawn over the
    // backdrop and gets the mouse first.
    EXPECT_GT(children.indexOf(strip()), children.indexOf(backView));
    view->resize(1200, 600);
    // Only the width follows the window; the height stays 40.
    EXPECT_EQ(strip()->geometry(), QRect(0, 40, 1200, 40));
    EXPECT_EQ(model().postilType(), 0u);
}

TEST_F(ToolController, StripClicksSetTheToolAndShowItsPalette) {
    controller->noteWithToolView(true);
    int colourShows = 0;
    // Counts the Show events that reach the watched palette. Returning false lets each event go on
    // to the widget, so watching changes nothing. A local class can't capture the counter, hence
    // the pointer.
    struct ShowCounter : QObject {
        int* count;
        explicit ShowCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show)
                ++*count;
            return false;
        }
    } counter(&colourShows);
    controller->noteColorView()->installEventFilter(&counter);

    clickTool("highlightButton");
    EXPECT_EQ(model().postilType(), 512u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{true, false, false}));
    clickTool("underlineButton");
    EXPECT_EQ(model().postilType(), 256u);
    // Highlight and underline share the colour palette. The first click shows it, and the second
    // must leave it up, so the count stays at 1 rather than 2.
    EXPECT_EQ(colourShows, 1) << "the shown colour palette was shown again";
    EXPECT_FALSE(strip()->highlightButton()->selected());
    EXPECT_FALSE(penCursor());
    clickTool("penButton");
    EXPECT_EQ(model().postilType(), 1u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(penCursor());

    // The pen again: no tool, no palette, the arrow; the strip stays.
    clickTool("penButton");
    EXPECT_EQ(model().postilType(), 0u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(backView->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(strip()->isVisible());
    for (KLVNoteToolButton* b : strip()->buttons())
        EXPECT_FALSE(b->selected());
}

TEST_F(ToolController, ShapeToolFollowsTheShapePalette) {
    controller->noteWithToolView(true);
    clickTool("shapeButton");
    // With no shape chosen yet, the tool button takes the palette's default, the rectangle, as
    // tool 4.
    EXPECT_EQ(model().postilType(), 4u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, true}));
    click(controller->noteShapeView()->toolButtons()[3]);
    pump();
    // The log holds the arrow alone: the strip click above set tool 4 without asking the main
    // window, while a choice in the palette goes through enterMode.
    EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"entryArrowLineModel"}));
    EXPECT_EQ(model().postilType(), 32u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(strip()->shapeButton()->selected());

    // Switching the shape tool off and on again takes the chosen shape.
    clickTool("shapeButton");
    // The first click turns the selected button off and this one turns it on. The result is 32,
    // the arrow, and not the default 4, so the palette keeps the choice.
    clickTool("shapeButton");
    EXPECT_EQ(model().postilType(), 32u);
}

// Calls the controller's handler directly with a name and a state. The import, export and save
// names leave tool and palette as they were, an unknown name clears the tool but leaves the
// palette, and a deselected button clears both.
TEST_F(ToolController, StripReportsByName) {
    const struct {
        const char* name;
        bool selected;
        std::uint64_t tool;  // starting from the highlight tool
        std::vector<bool> palettes;
    } table[] = {
        {"highlightButton", true, 512, {true, false, false}},  {"underlineButton", true, 256, {true, false, false}},
        {"deletelineButton", true, 2048, {true, false, false}}, {"wavylineButton", true, 1024, {true, false, false}},
        {"penButton", true, 1, {false, true, false}},          {"noteButton", true, 64, {true, false, false}},
        {"shapeButton", true, 4, {false, false, true}},        {"importButtonButton", true, 512, {true, false, false}},
        {"exportButton", true, 512, {true, false, false}},     {"saveNoteButton", true, 512, {true, false, false}},
        {"nonsense", true, 0, {true, false, false}},           {"noteButton", false, 0, {false, false, false}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Each row starts from tool 512 with the colour palette up and the strip hidden, so a row
        // expecting 512 and that palette shows that nothing was touched, except for highlight,
        // which sets the same values.
        model().setPostilType(512);
        controller->noteStrokeView()->hide();
        controller->noteShapeView()->hide();
        controller->noteColorView()->show();
        strip()->hide();
        controller->clickNoteToolButttonSelected(row.selected, QString::fromLatin1(row.name));
        EXPECT_EQ(model().postilType(), row.tool);
        EXPECT_EQ(shownPalettes(), row.palettes);
        // The strip comes up on every report, even for an unknown name or a button being switched
        // off.
        EXPECT_TRUE(strip()->isVisible());
    }
}

// The same colour, opacity and width are saved under one tool after another, and the changed
// fields are compared. Width reaches only the pen and shape fields. Tools 0 and 2 store nothing,
// and 192, which is 64 + 128, is handled like the note tool 64.
TEST_F(ToolController, PaletteReportsGoToTheCurrentToolOnly) {
    using ui_test::Fields;
    const struct {
        std::uint64_t tool;
        Fields changed;
    } table[] = {
        {0, {}},
        {2, {}},
        {1, {{"strokesColorStr", "#3366CC"}, {"strokesOpacityStr", "0.35"}, {"strokesWidthStr", "2.5"}}},
        {4, {{"shapeLineColorStr", "#3366CC"}, {"shapeLineOpacityStr", "0.35"}, {"shapeLineWidthStr", "2.5"}}},
        {32, {{"shapeLineColorStr", "#3366CC"}, {"shapeLineOpacityStr", "0.35"}, {"shapeLineWidthStr", "2.5"}}},
        {64, {{"noteColorStr", "#3366CC"}, {"noteOpacityStr", "0.35"}}},
        {192, {{"noteColorStr", "#3366CC"}, {"noteOpacityStr", "0.35"}}},
        {256, {{"underlineColorStr", "#3366CC"}, {"underlineOpacityStr", "0.35"}}},
        {512, {{"highlightColorStr", "#3366CC"}, {"highlightOpacityStr", "0.35"}}},
        {1024, {{"wavylineColorStr", "#3366CC"}, {"wavylineOpacityStr", "0.35"}}},
        {2048, {{"deletelineColorStr", "#3366CC"}, {"deletelineOpacityStr", "0.35"}}},
    };
    // Records are read without a locale: a "0,35" would read as 0.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    // The old locale's name was copied to a string first, since a later setlocale call may
    // overwrite the buffer it returned. With a German locale, number formatting that follows the
    // locale would give "0,35".
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const auto& row : table) {
        SCOPED_TRACE(row.tool);
        ui_test::resetModel();
        model().setPostilType(row.tool);
        // Taken after the tool is set, so the difference holds only what the save writes.
        const Fields before = ui_test::modelFields();
        controller->savePostilTypeModelWithColorStr(QStringLiteral("#3366CC"), 0.35, 2.5);
        EXPECT_EQ(ui_test::changedFields(before), row.changed);
        EXPECT_EQ(model().postilType(), row.tool);
    }
    std::setlocale(LC_ALL, oldLocale.c_str());
}

TEST_F(ToolController, NoteOpacityFromThePaletteSetsOnlyTheNoteFields) {
    controller->noteWithToolView(true);
    clickTool("noteButton");
    const ui_test::Fields before = ui_test::modelFields();
    // The slider counts in hundredths, so 35 is stored as "0.35". The palette reports its colour
    // along with the opacity, which is why the colour field changes although only the slider
    // moved.
    controller->noteColorView()->opacitySlider()->setValue(35);
    EXPECT_EQ(ui_test::changedFields(before),
              (ui_test::Fields{{"noteColorStr", "#FC3333"}, {"noteOpacityStr", "0.35"}}));

    // The pen palette's width goes with it; the colour palette's 1.0 does not
    // reach the markups.
    clickTool("penButton");
    // The width slider counts in hundredths as well: 300 becomes "3.0". The report carries the pen
    // palette's own opacity, stored as "0.50".
    controller->noteStrokeView()->lineWidthSlider()->setValue(300);
    EXPECT_EQ(model().strokesWidthStr(), "3.0");
    EXPECT_EQ(model().strokesOpacityStr(), "0.50");
}

// Feeds each shape name to the controller and expects exactly one main window call, with strip and
// palettes left hidden. A name that is no shape, "penpostil", falls back to the rectangle.
TEST_F(ToolController, ShapeReportsGoOnlyToTheMainWindow) {
    const struct {
        const char* kind;
        const char* call;
        std::uint64_t tool;
    } table[] = {{"rectpostil", "entryRectangularModel", 4},
                 {"circlepostil", "entryCircleModel", 8},
                 {"straightLinePostil", "entryStraightLineModel", 16},
                 {"arrowLinePostil", "entryArrowLineModel", 32},
                 {"penpostil", "entryRectangularModel", 4}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        mainWindow.calls.clear();
        // Cleared for each row, so the tool found afterwards can only come from that row's call.
        model().setPostilType(0);
        controller->modeTypeChangeWithTypeString(QString::fromLatin1(row.kind));
        EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{row.call}));
        EXPECT_EQ(model().postilType(), row.tool);
        EXPECT_FALSE(strip()->isVisible());
        EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
    }
    // A delegate that does not answer: nothing.
    controller->enterMode = nullptr;
    // Calling an empty std::function throws std::bad_function_call, so the controller has to check
    // enterMode before using it.
    mainWindow.calls.clear();
    controller->modeTypeChangeWithTypeString(QStringLiteral("circlepostil"));
    EXPECT_TRUE(mainWindow.calls.empty());
}

TEST_F(ToolController, TurningTheToolBarNoteButtonOffResetsEverything) {
    controller->noteWithToolView(true);
    EXPECT_TRUE(strip()->isVisible());
    clickTool("penButton");
    ASSERT_TRUE(penCursor());

    // Switching off undoes everything the pen click did: the button's selection, the palette, the
    // tool and the cursor, as well as the strip itself.
    controller->noteWithToolView(false);
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(strip()->penButton()->selected());
    EXPECT_EQ(model().postilType(), 0u);
    EXPECT_EQ(backView->cursor().shape(), Qt::ArrowCursor);

    // On again: the strip as it was left; the palettes and the tool stay.
    controller->noteWithToolView(true);
    EXPECT_TRUE(strip()->isVisible());
    clickTool("highlightButton");
    // Cancel closes the palette but leaves tool 512 set. That gives a state in which a further
    // switch-on could wrongly reopen the palette or drop the tool.
    click(controller->noteColorView()->cancelButton());
    pump();
    controller->noteWithToolView(true);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(model().postilType(), 512u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
}

TEST_F(ToolController, AReleaseOutsideAButtonSendsNothing) {
    controller->noteWithToolView(true);
    KLVNoteToolButton* pen = strip()->penButton();
    // The press lands on the button and the release at y 300, far below the 40 high strip, so Qt
    // does not count it as a click.
    ui_test::pressAndRelease(pen, QPoint(50, 20), QPoint(50, 300));
    pump();
    EXPECT_FALSE(pen->selected());
    EXPECT_EQ(model().postilType(), 0u);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, false, false}));
}

// The strip and the palettes belong to the view and outlive the controller, so they can still be
// clicked and must not call into the deleted object.
TEST_F(ToolController, ReportsAfterTheControllerIsGoneAreDropped) {
    controller->noteWithToolView(true);
    // Fetched before the delete, because strip() and the palette getters go through the
    // controller.
    NoteToolView* bar = strip();
    NoteColorView* colours = controller->noteColorView();
    delete controller;
    controller = nullptr;
    click(bar->highlightButton());
    pump();
    // A value of 10 would be stored as 0.1 if a report still got through with a tool set; the
    // highlight opacity has to stay at "0.5".
    colours->opacitySlider()->setValue(10);
    EXPECT_EQ(model().postilType(), 0u);
    EXPECT_EQ(model().highlightOpacityStr(), "0.5");
}

TEST_F(ToolController, AsToolHostOfTheAnnotationOperations) {
    // Works through the base interface, the way the annotation operations hold their host, so the
    // overrides are exercised and not just the controller's own methods.
    PostilToolHost& host = *controller;
    host.entryModel(Mode::Writing);
    host.exitModel(Mode::Circle);
    EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"entryWritingModel", "exit"}));

    host.selectShapeButtonType("straightLinePostil");
    EXPECT_EQ(controller->noteShapeView()->buttonType(), QStringLiteral("straightLinePostil"));
    host.selectToolButtonType("penButton");
    EXPECT_TRUE(strip()->penButton()->selected());
    // Set by hand while the pen is still selected, so two buttons are on. The next call must then
    // clear the others and keep the named one.
    strip()->noteButton()->setSelected(true);
    host.changeStateOfSelectButtonType("noteButton");
    EXPECT_FALSE(strip()->penButton()->selected());
    EXPECT_TRUE(strip()->noteButton()->selected());
    host.cancelAllSelectButton();
    EXPECT_FALSE(strip()->noteButton()->selected());

    host.showNoteToolView();
    EXPECT_TRUE(strip()->isVisible());
    host.showPalette(PostilToolHost::Palette::Stroke);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{false, true, false}));
    host.hidePalette(PostilToolHost::Palette::Stroke);
    host.showPalette(PostilToolHost::Palette::Color);
    EXPECT_EQ(shownPalettes(), (std::vector<bool>{true, false, false}));

    model().setPostilType(1);
    // Tool 1 was written straight to the model with no click, so this call has to bring the cursor
    // into line with it.
    host.resetCursorRects();
    EXPECT_TRUE(penCursor());
    // This overload takes a std::string where the strip's reports use a QString; both must lead to
    // the same tool, here 256.
    host.clickNoteToolButttonSelected(true, std::string("underlineButton"));
    EXPECT_EQ(model().postilType(), 256u);
}
