// The annotation operations against a real annotation file in a temporary
// cache root, with the service side and the page view recorded.
#include "annotations/model/postil_operations.h"
#include "annotations/model/postil_type_model.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <type_traits>

using namespace annotations;
using annotation_file::INIParserTool;
using annotation_file::INISectionModel;

namespace {

// One log for the service side and the page view, so tests see the order.
struct Log {
    // Entries are plain strings compared as whole vectors, so an extra, missing or reordered step
    // fails a test.
    std::vector<std::string> events;
};

// An upload is logged as kind, id and text in brackets, for example "add highlight 17 []", and a
// deletion as kind and id alone. The log is held by reference, so the reporter must be taken out
// before the fixture's members go.
struct FakeReporter : annotation_file::PostilReporter {
    explicit FakeReporter(Log& log) : log(log) {}
    void reportAdd(const INISectionModel& r, const std::string& pcode) override {
        log.events.push_back("add " + r.sectionName() + " " + r.value("id") + " [" + r.value("postiltext") + "]");
    }
    void reportDelete(const INISectionModel& r, const std::string& pcode) override {
        log.events.push_back("del " + r.sectionName() + " " + r.value("id"));
    }
    Log& log;
};

// Lists after an addition or a change arrive as "update N", those after a deletion as "setup N", N
// being the records left on the page. keep() returns a shared_ptr without an owner: it is not null
// but keeps nothing alive, so the view must outlive every block that holds it.
struct FakePageView : PostilPageView {
    FakePageView(Log& log, int page) : log(log), page(page) {}
    int number() const override { return page; }
    void updateTextSelectViewWithRects(const PageList& records) override {
        // Returning before the log entry lets a test see that a vanished view was not redrawn.
        if (gone)
            return;
        shown = records;
        log.events.push_back("update " + std::to_string(records.size()));
    }
    void setupTextSelectViewWithRects(const PageList& records) override {
        shown = records;
        log.events.push_back("setup " + std::to_string(records.size()));
    }
    void updateTextSelectViewWithSectionModel(const RecordPtr& record) override {
        selected = record;
        log.events.push_back("select");
    }
    // Kept by pointer; `gone` stands for a view scrolled away, which takes
    // no more records.
    std::shared_ptr<PostilPageView> keep() override { return {std::shared_ptr<void>(), this}; }
    bool gone = false;
    Log& log;
    int page;
    // The list last handed over, which tests compare with the page list held by the operations.
    PageList shown;
    RecordPtr selected;
};

// What the host was given when an editor was asked for. Tests play the user by calling color and
// done themselves; dropping the two plays the close button.
struct Editor {
    int opened = 0;
    std::string text;
    PostilOperations::ColorBlock color;
    PostilOperations::DoneBlock done;
};

// The tool widgets and the main window, recorded in the shared log.
struct FakeToolHost : PostilToolHost {
    FakeToolHost(Log& log, Editor& editor) : log(log), editor(editor) {}
    static const char* name(Mode m) {
        // Indexed by the enum's value, so the names must stand in the order of Mode, and a new
        // mode needs its name here. The palette names below follow the same rule.
        const char* names[] = {"Writing", "Rectangular", "Circle", "StraightLine", "ArrowLine"};
        return names[static_cast<int>(m)];
    }
    static const char* name(Palette p) {
        const char* names[] = {"color", "stroke", "shape"};
        return names[static_cast<int>(p)];
    }
    // The log entry is built from the mode name: Writing gives "entryWritingModel".
    void entryModel(Mode m) override { log.events.push_back(std::string("entry") + name(m) + "Model"); }
    void exitModel(Mode m) override { log.events.push_back(std::string("exit") + name(m) + "Model"); }
    void selectShapeButtonType(const std::string& kind) override { log.events.push_back("shape " + kind); }
    void selectToolButtonType(const std::string& n) override { log.events.push_back("select " + n); }
    void changeStateOfSelectButtonType(const std::string& n) override { log.events.push_back("only " + n); }
    void cancelAllSelectButton() override { log.events.push_back("cancelAll"); }
    void clickNoteToolButttonSelected(bool selected, const std::string& n) override {
        log.events.push_back(std::string("click ") + (selected ? "on " : "off ") + n);
    }
    void showNoteToolView() override { log.events.push_back("show strip"); }
    void showPalette(Palette p) override { log.events.push_back(std::string("show ") + name(p)); }
    void hidePalette(Palette p) override { log.events.push_back(std::string("hide ") + name(p)); }
    void resetCursorRects() override { log.events.push_back("cursor"); }
    void showNoteViewWithPostiltext(const std::string& text, NoteColorBlock color, NoteDoneBlock done) override {
        log.events.push_back("editor");
        // The blocks are stored and not called, so nothing is reported until the test does it. A
        // second opening replaces the text and blocks of the first, while opened keeps counting.
        ++editor.opened;
        editor.text = text;
        editor.color = std::move(color);
        editor.done = std::move(done);
    }
    Log& log;
    Editor& editor;
};


// The model lives for the process; each test starts from its starting values.
void resetTool() {
    // The strokes values serve the pen and the shapeLine values serve shapes and lines. Both
    // groups are reset, since tests change either.
    auto& t = PostilTypeModel::shareInstance();
    t.setPostilType(0);
    t.setStrokesColorStr("#FF6630");
    t.setStrokesWidthStr("1.0");
    t.setStrokesOpacityStr("1.0");
    t.setShapeLineColorStr("#FF6630");
    t.setShapeLineWidthStr("1.0");
    t.setShapeLineOpacityStr("1.0");
    t.setHighlightColorStr("#FFFF60");
}

// Opens a document whose changes are reported and exposes its live page list, the manager behind
// it and the file on disk, so that a test can compare all three.
class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        // The reporter is in place before the document is opened, so uploads from the first
        // operation onwards reach the log.
        resetTool();
        INIParserTool::setReporter(std::make_shared<FakeReporter>(log));
        open("321");
    }
    // The reporter is static and writes to this fixture's log. TearDown() runs before the members
    // are destroyed, so no later report can reach a dead log.
    void TearDown() override { INIParserTool::setReporter(nullptr); }

    // Opening again replaces ops with one filled from the file, so records fetched before belong
    // to the earlier object. In these tests "web" documents report their changes and "local" ones
    // do not.
    void open(const std::string& number, const std::string& kind = "web") {
        ops = PostilOperations::create(INIParserTool::loadFileWithFileNumber(number, root.str(), kind), 3);
        ops->setToolHost(&host);
    }
    // What a fresh load of the file holds.
    annotation_file::PageList reload() {
        // Reads from the path and not from the manager in memory, so it shows what was really
        // written.
        return INIParserTool::loadFileWithPath(ops->manager()->filePath())->sections();
    }
    // A reference to the live list, fetched on each call because open() may have replaced ops.
    PageList& page1() { return ops->underlines()[1]; }

    // The order of the members matters: the logs and the editor are built before the view and host
    // that refer to them, and ops comes last, so it is destroyed first, while its host still
    // exists.
    test_support::TempDir root;
    Log log;
    FakePageView view{log, 1};
    Editor editor;
    // The widgets' steps go to a log of their own; tests that look at
    // their order install a host on the shared log.
    Log widgetLog;
    FakeToolHost host{widgetLog, editor};
    std::shared_ptr<PostilOperations> ops;
};

}  // namespace

// This test has no fixture, so resetTool() has not run for it. It sees the starting values as long
// as no earlier test in the process has changed the model.
TEST(ToolModel, StartingValuesAndOneInstance) {
    // Neither copying nor default construction is open to callers, so shareInstance() is the way
    // to the object.
    static_assert(!std::is_copy_constructible_v<PostilTypeModel> && !std::is_default_constructible_v<PostilTypeModel>);
    PostilTypeModel& tool = PostilTypeModel::shareInstance();
    EXPECT_EQ(&tool, &PostilTypeModel::shareInstance());
    EXPECT_EQ(tool.postilType(), 0u);
    EXPECT_EQ(tool.strokesColorStr(), "#FF6630");
    EXPECT_EQ(tool.shapeLineOpacityStr(), "1.0");
    EXPECT_EQ(tool.highlightColorStr(), "#FFFF60");
    EXPECT_EQ(tool.highlightOpacityStr(), "0.5");
    EXPECT_EQ(tool.noteColorStr(), "#98F5FF");
    EXPECT_EQ(PostilTypeShapeLine, 4096u);
    // The two values are flags that can be joined: 192 is 128 + 64. A click on a stored note sets
    // both.
    EXPECT_EQ(PostilTypeNote | PostilTypeNoteDragged, 192u);
}

TEST_F(Operations, MarkupsTakeTheToolStyleAndTheSelection) {
    struct Case {
        // A member pointer lets one loop drive the four markup calls, which share a signature.
        void (PostilOperations::*make)(const std::vector<Rect>&, PostilPageView&);
        const char* kind;
        const char* color;
        const char* opacity;
    } cases[] = {{&PostilOperations::hightLightSelectRects, "highlight", "#FFFF60", "0.5"},
                 {&PostilOperations::underlineSelectRects, "underline", "#FF6565", "1.0"},
                 {&PostilOperations::deletelineSelectRects, "strikeout", "#FF6565", "1.0"},
                 {&PostilOperations::wavylineSelectRects, "squiggly", "#FF6565", "1.0"}};
    std::string lastId;
    for (const Case& c : cases) {
        log.events.clear();
        ((*ops).*c.make)({{-3.5, 10, 100, 12}, {20, 24, 50, 12}}, view);
        ASSERT_FALSE(page1().empty());
        RecordPtr r = page1().back();
        EXPECT_EQ(r->sectionName(), c.kind);
        EXPECT_EQ(r->value("color"), c.color);
        EXPECT_EQ(r->value("opacity"), c.opacity);
        EXPECT_EQ(r->value("width"), "1.0");
        EXPECT_EQ(r->value("page"), "1");
        // A negative left edge becomes 0 while the width stays: -3.5 with width 100 is stored as 0
        // with width 100.
        EXPECT_EQ(r->value("rect"), "0.000000 10.000000 100.000000 12.000000 | 20.000000 24.000000 50.000000 12.000000");
        // The box around both lines runs from y 10 to 24 + 12 = 36, so its height is 26. The
        // second line ends at x 70, inside the first, so the width stays 100.
        EXPECT_EQ(r->value("maxrect"), "0.000000 10.000000 100.000000 26.000000");
        // lastId starts empty, so the first pass checks that there is an id at all and later
        // passes that it differs from the one before.
        EXPECT_NE(r->value("id"), lastId);
        lastId = r->value("id");
        // Stored with upload first, then the page list, then the hand-back.
        EXPECT_EQ(log.events, (std::vector<std::string>{"add " + std::string(c.kind) + " " + lastId + " []",
                                                        "update " + std::to_string(page1().size())}));
        EXPECT_EQ(view.shown, page1());
    }
    EXPECT_EQ(reload().size(), 4u);

    // A palette colour for the highlight tool touches only highlights.
    PostilTypeModel::shareInstance().setHighlightColorStr("#112233");
    ops->hightLightSelectRects({{1, 1, 1, 1}}, view);
    ops->underlineSelectRects({{1, 1, 1, 1}}, view);
    // The loop left four records at indexes 0 to 3, so the new highlight is at 4 and the new
    // underline at 5.
    EXPECT_EQ(page1()[4]->value("color"), "#112233");
    EXPECT_EQ(page1()[5]->value("color"), "#FF6565");
}

TEST_F(Operations, AClickWithoutSelectionStaysInMemoryOnly) {
    ops->hightLightSelectRects({}, view);
    ASSERT_EQ(page1().size(), 1u);
    // The two fields spell zero differently: rect keeps a plain default, while maxrect goes
    // through the number formatting with six decimals.
    EXPECT_EQ(page1()[0]->value("rect"), "0 0 0 0");
    EXPECT_EQ(page1()[0]->value("maxrect"), "0.000000 0.000000 0.000000 0.000000");
    // The record is in the manager but has no area, so it is neither uploaded nor written; the
    // page is still handed back for drawing.
    EXPECT_EQ(ops->manager()->sections().size(), 1u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 1"}));
    EXPECT_TRUE(reload().empty());
}

TEST_F(Operations, ShapesLinesAndPens) {
    auto& tool = PostilTypeModel::shareInstance();
    tool.setShapeLineColorStr("#00FF00");
    tool.setShapeLineWidthStr("3.0");
    // Set away from 1.0 on purpose: the loop below expects every drawing, pen strokes included, to
    // be stored with opacity 1.0.
    tool.setStrokesOpacityStr("0.35");
    struct Case {
        std::function<void()> draw;
        const char* kind;
        // Shapes and lines keep the same box here as in maxrect. Pen strokes hold "0 0 0 0", their
        // extent being in maxrect and points.
        const char* rect;
        // A narrow line box grows by 10 on each side: x from 5 to 8 becomes -5 with width 23, and
        // the left edge is then raised to 0. The level arrow at y 40 becomes y 30 with height 20.
        // The first pen stroke spans x 10 to 40 and y 5 to 60, hence 30 by 55.
        const char* maxrect;
        // Rectangles and circles carry "0 0" here. A line's points are kept from going negative,
        // so x -12 is stored as 0, whereas a rectangle keeps its x of -5.
        const char* points;
    } cases[] = {
        {[&] { ops->rectangularPostilDrawingRect({-5, 10, 30, 40}, view); }, "rectpostil",
         "-5.000000 10.000000 30.000000 40.000000", "-5.000000 10.000000 30.000000 40.000000", "0 0"},
        {[&] { ops->circlepostilDrawingRect({5, 10, 30, 40}, view); }, "circlepostil",
         "5.000000 10.000000 30.000000 40.000000", "5.000000 10.000000 30.000000 40.000000", "0 0"},
        {[&] { ops->straightLinePostilDrawingPoints({{5, 100}, {8, 300}}, view); }, "straightLinePostil",
         "0.000000 100.000000 23.000000 200.000000", "0.000000 100.000000 23.000000 200.000000",
         "5.000000 100.000000 | 8.000000 300.000000"},
        {[&] { ops->arrowLinePostilDrawingPoints({{30, 40}, {230, 40}}, view); }, "arrowLinePostil",
         "30.000000 30.000000 200.000000 20.000000", "30.000000 30.000000 200.000000 20.000000",
         "30.000000 40.000000 | 230.000000 40.000000"},
        {[&] { ops->straightLinePostilDrawingPoints({{-12, 50}, {100, 200}}, view); }, "straightLinePostil",
         "0.000000 50.000000 100.000000 150.000000", "0.000000 50.000000 100.000000 150.000000",
         "0.000000 50.000000 | 100.000000 200.000000"},
        // One point: the box spans to the origin.
        {[&] { ops->straightLinePostilDrawingPoints({{50, 60}}, view); }, "straightLinePostil",
         "0.000000 0.000000 50.000000 60.000000", "0.000000 0.000000 50.000000 60.000000", "50.000000 60.000000"},
        {[&] { ops->strokePostilDrawingPoints({{10, 20}, {40, 5}, {25, 60}}, view); }, "penpostil", "0 0 0 0",
         "10.000000 5.000000 30.000000 55.000000", "10.000000 20.000000 | 40.000000 5.000000 | 25.000000 60.000000"},
        // A straight vertical stroke grows only its zero side, so it has an
        // area and is written.
        {[&] { ops->strokePostilDrawingPoints({{50, 10}, {50, 90}}, view); }, "penpostil", "0 0 0 0",
         "40.000000 10.000000 20.000000 80.000000", "50.000000 10.000000 | 50.000000 90.000000"},
        {[&] { ops->strokePostilDrawingPoints({{5, 30}, {70, 30}}, view); }, "penpostil", "0 0 0 0",
         "5.000000 20.000000 65.000000 20.000000", "5.000000 30.000000 | 70.000000 30.000000"},
    };
    for (const Case& c : cases) {
        c.draw();
        RecordPtr r = page1().back();
        EXPECT_EQ(r->sectionName(), c.kind);
        EXPECT_EQ(r->value("rect"), c.rect) << c.kind;
        EXPECT_EQ(r->value("maxrect"), c.maxrect) << c.kind;
        EXPECT_EQ(r->value("points"), c.points) << c.kind;
        // The pen takes colour and width from the strokes values, which were left alone, and the
        // others take the shapeLine values set above.
        const bool pen = std::string(c.kind) == "penpostil";
        EXPECT_EQ(r->value("color"), pen ? "#FF6630" : "#00FF00");
        EXPECT_EQ(r->value("width"), pen ? "1.0" : "3.0");
        EXPECT_EQ(r->value("opacity"), "1.0");
    }
    // Every case reaches the file, including strokes whose points alone would span a box of zero
    // width or height.
    EXPECT_EQ(reload().size(), std::size(cases));
}

TEST_F(Operations, WidthAndColourGoToTheCurrentTool) {
    auto& tool = PostilTypeModel::shareInstance();
    // The current tool decides where a change goes: the pen sends it to the strokes values, the
    // circle to the shapeLine values.
    tool.setPostilType(PostilTypePen);
    ops->strokePostilChangeWidth(3, view);
    ops->strokePostilChangeColor("#010203", view);
    tool.setPostilType(PostilTypeCircle);
    ops->strokePostilChangeWidth(5, view);
    ops->strokePostilChangeColor("#040506", view);
    // With the highlighter chosen a width has nowhere to go among these values, so the 9 must
    // appear in neither of them.
    tool.setPostilType(PostilTypeHighlight);
    ops->strokePostilChangeWidth(9, view);
    // The width is passed as a whole number and stored as "3", without the decimals of the
    // starting value "1.0".
    EXPECT_EQ(tool.strokesWidthStr(), "3");
    EXPECT_EQ(tool.strokesColorStr(), "#010203");
    EXPECT_EQ(tool.shapeLineWidthStr(), "5");
    EXPECT_EQ(tool.shapeLineColorStr(), "#040506");
}

TEST_F(Operations, NewNoteOpensTheEditorAndOkStoresItUnderANewId) {
    ops->notePostilSelectRects({{10, 10, 100, 12}, {10, 24, 80, 12}}, view);
    ASSERT_EQ(page1().size(), 1u);
    // The pointer stays valid across the edit below: OK changes this same record and gives it a
    // new id instead of making another one.
    RecordPtr note = page1()[0];
    const std::string firstId = note->value("id");
    EXPECT_EQ(note->sectionName(), "notepostil");
    EXPECT_EQ(note->value("color"), "#98F5FF");
    EXPECT_EQ(note->value("opacity"), "0.5");
    EXPECT_EQ(note->value("postiltext"), "");
    EXPECT_EQ(INIParserTool::rectsWithString(note->value("rect")).size(), 2u);
    // The empty note is uploaded and stored before the user types, so the editor always works on a
    // record that exists.
    EXPECT_EQ(log.events, (std::vector<std::string>{"add notepostil " + firstId + " []", "update 1"}));
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(reload().size(), 1u);

    // OK without a change stores nothing and sends nothing.
    log.events.clear();
    editor.done("", "#98F5FF");
    EXPECT_TRUE(log.events.empty());

    // A changed text is sent as a deletion under the old id followed by an addition under the new
    // one, then the page is redrawn.
    editor.done("abc", "#98F5FF");
    const std::string newId = note->value("id");
    EXPECT_NE(newId, firstId);
    EXPECT_EQ(log.events, (std::vector<std::string>{"del notepostil " + firstId, "add notepostil " + newId + " [abc]",
                                                    "update 1"}));
    auto file = reload();
    // One section after the edit shows that the old entry was replaced in the file and not left
    // beside the new one.
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0]->value("id"), newId);
    EXPECT_EQ(file[0]->value("postiltext"), "abc");
}

TEST_F(Operations, EditorOnAStoredNoteAndItsColourReport) {
    ops->hightLightSelectRects({{0, 0, 10, 10}}, view);
    // Adding a note this way does not open the editor; the count of 1 below comes from the click
    // alone.
    RecordPtr note = ops->addNoteWithRects({{10, 10, 50, 12}}, "kept", view);
    note->setValue("color", "#123456");
    ops->postilClickModel(note, view);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(editor.text, "kept");
    // A note not in the page's list (another page, or gone) opens nothing.
    ops->postilClickModel(INISectionModel::initContentWithDic({{"type", "notepostil"}}), view);
    EXPECT_EQ(editor.opened, 1);

    log.events.clear();
    // An empty colour counts as no choice and is passed over.
    editor.color("");
    EXPECT_TRUE(log.events.empty());
    // Picking a colour changes the record and redraws the page of two records, but uploads
    // nothing; the log holds no "del" or "add".
    editor.color("#654321");
    EXPECT_EQ(note->value("color"), "#654321");
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 2"}));

    // OK with the same text still takes the editor's colour, and moves the
    // note to the end of its page.
    editor.done("kept", "#98F5FF");
    EXPECT_EQ(note->value("color"), "#98F5FF");
    EXPECT_EQ(page1().back(), note);

    // Reports that arrive after the document closed do nothing.
    ops.reset();
    editor.done("late", "#98F5FF");
    EXPECT_EQ(note->value("postiltext"), "kept");
}

TEST_F(Operations, ClickPointHitsNotesAndDrawingsOnly) {
    ops->hightLightSelectRects({{0, 0, 100, 100}}, view);
    // Text markups do not answer to a click, even in the middle of their box.
    EXPECT_FALSE(ops->postilClickPoint({50, 50}, view));
    ops->rectangularPostilDrawingRect({0, 0, 20, 20}, view);
    // A drawing is hit and reported as such, but no editor opens for it.
    EXPECT_TRUE(ops->postilClickPoint({10, 10}, view));
    EXPECT_EQ(editor.opened, 0);
    // The stored box runs from 60.5 to 70.5. Rounded outwards it covers 60 to 71, so the click at
    // 60.2 hits although it lies outside the exact box.
    ops->addNoteWithRects({{60.5, 60.5, 10, 10}}, "n", view);
    EXPECT_TRUE(ops->postilClickPoint({60.2, 60.2}, view));  // the integral rectangle holds it
    EXPECT_EQ(editor.opened, 1);
    // The click on the note also switches the tool type, which was 0 until then.
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), PostilTypeNote | PostilTypeNoteDragged);
}

TEST_F(Operations, DeleteByPointTakesOnlyTheNewest) {
    ops->rectangularPostilDrawingRect({0, 0, 50, 50}, view);
    ops->circlepostilDrawingRect({10, 10, 50, 50}, view);
    // Both shapes cover the point (20, 20). The circle was added later, so it goes first and the
    // rectangle needs a call of its own.
    RecordPtr older = page1()[0], newer = page1()[1];
    log.events.clear();
    ops->deletePostilSelectPoint({20, 20}, view);
    EXPECT_EQ(page1(), PageList{older});
    EXPECT_EQ(log.events, (std::vector<std::string>{"del circlepostil " + newer->value("id"), "setup 1"}));
    // Nothing under the point: nothing goes, the page is still handed back.
    log.events.clear();
    ops->deletePostilSelectPoint({200, 200}, view);
    EXPECT_EQ(log.events, (std::vector<std::string>{"setup 1"}));
    ops->deletePostilSelectPoint({20, 20}, view);
    EXPECT_TRUE(page1().empty());
    EXPECT_EQ(log.events.back(), "setup 0");
    // With the last record gone the file must load as empty, not keep the old entry.
    EXPECT_TRUE(reload().empty());
}

TEST_F(Operations, DeleteBySelection) {
    FakePageView page2(log, 2);
    ops->hightLightSelectRects({{10, 10, 100, 12}}, view);
    ops->addNoteWithRects({{10, 30, 100, 12}}, "", view);
    ops->strokePostilDrawingPoints({{10, 10}, {100, 40}}, view);
    ops->underlineSelectRects({{10, 50, 100, 12}}, view);  // touches the selection only along an edge
    ops->hightLightSelectRects({{10, 10, 100, 12}}, page2);
    // The four outcomes to tell apart: highlight and note overlap the selection and go, the pen
    // stroke overlaps too but is no text markup, and the underline begins at y 50, exactly where
    // the rounded selection ends.
    RecordPtr highlight = page1()[0], note = page1()[1], pen = page1()[2], edge = page1()[3];
    log.events.clear();
    ops->deletePostilSelectRects({{20.4, 11, 30, 38.6}}, view);  // integral: 20 11 31 39 -> bottom 50
    EXPECT_EQ(page1(), (PageList{pen, edge}));
    // The same highlight on page 2 stays, because the page of the view passed in limits the
    // deletion.
    EXPECT_EQ(ops->underlines()[2].size(), 1u);
    // Hits go from the newest to the oldest, so the note is reported before the highlight, and the
    // page is handed back once at the end.
    EXPECT_EQ(log.events, (std::vector<std::string>{"del notepostil " + note->value("id"),
                                                    "del highlight " + highlight->value("id"), "setup 2"}));
    // Three are left in the file: the pen stroke, the underline and the highlight of page 2.
    EXPECT_EQ(reload().size(), 3u);
}

TEST_F(Operations, ChangeAndPasteStoreUnderNewIds) {
    ops->rectangularPostilDrawingRect({0, 0, 50, 50}, view);
    RecordPtr r = page1()[0];
    const std::string oldId = r->value("id");
    log.events.clear();
    // Moving or resizing writes the new box into both rect and maxrect and stores the record under
    // a new id. The service sees the old id deleted before the new one is added.
    ops->changePostilWithSelectModel(r, {5, 5, 10, 10}, view);
    EXPECT_EQ(r->value("maxrect"), "5.000000 5.000000 10.000000 10.000000");
    EXPECT_EQ(r->value("rect"), "5.000000 5.000000 10.000000 10.000000");
    EXPECT_EQ(log.events, (std::vector<std::string>{"del rectpostil " + oldId,
                                                    "add rectpostil " + r->value("id") + " []", "update 1"}));
    EXPECT_NE(r->value("id"), oldId);

    log.events.clear();
    // Pasting makes a separate record with its own id and leaves the source where it was. The view
    // is told to select the copy, and no "update" is logged.
    ops->pasteSelectModel(r, {70, 70, 10, 10}, view);
    ASSERT_EQ(page1().size(), 2u);
    RecordPtr copy = page1()[1];
    EXPECT_NE(copy, r);
    EXPECT_EQ(view.selected, copy);
    EXPECT_EQ(copy->value("maxrect"), "70.000000 70.000000 10.000000 10.000000");
    EXPECT_EQ(r->value("maxrect"), "5.000000 5.000000 10.000000 10.000000");
    EXPECT_EQ(log.events, (std::vector<std::string>{"add rectpostil " + copy->value("id") + " []", "select"}));
    auto file = reload();
    ASSERT_EQ(file.size(), 2u);
    // The source keeps its place in the file and the copy follows it.
    EXPECT_EQ(file[0]->value("id"), r->value("id"));
}

TEST_F(Operations, PageListsComeFromTheFileAndLocalDocumentsNeverReport) {
    ops->hightLightSelectRects({{1, 1, 10, 10}}, view);
    // A second open of the same number must rebuild the page lists from what the first one wrote.
    open("321");
    ASSERT_EQ(page1().size(), 1u);
    EXPECT_TRUE(ops->underlines()[0].empty());

    open("654", "local");
    log.events.clear();
    ops->hightLightSelectRects({{1, 1, 10, 10}}, view);
    // Deleting by point takes a highlight as well, unlike a click, which passes over text markups.
    ops->deletePostilSelectPoint({5, 5}, view);
    // No "add" or "del" for a local document, while the view gets its lists as usual.
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 1", "setup 0"}));
}

namespace {

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Operations, EntriesRunTheirStepsInOrder) {
    // This host hides the fixture's own and writes to the shared log, so widget steps and service
    // events can be compared in one sequence.
    FakeToolHost host(log, editor);
    ops->setToolHost(&host);
    // For the shape modes the shape kind is chosen before the shared shape button is marked.
    // Leaving one of them is a single step, while leaving the pen also closes its palettes, clears
    // the buttons and resets the cursor.
    struct Case {
        void (PostilOperations::*entry)(PostilPageView&);
        Events steps;
    } cases[] = {
        {&PostilOperations::entryWritingModelPageView,
         {"entryWritingModel", "select penButton", "click on penButton", "cursor"}},
        {&PostilOperations::entryRectangularModelPageView,
         {"entryRectangularModel", "shape rectpostil", "select shapeButton", "click on shapeButton"}},
        {&PostilOperations::entryCircleModelPageView,
         {"entryCircleModel", "shape circlepostil", "select shapeButton", "click on shapeButton"}},
        {&PostilOperations::entryStraightLineModelPageView,
         {"entryStraightLineModel", "shape straightLinePostil", "select shapeButton", "click on shapeButton"}},
        {&PostilOperations::entryArrowLineModelPageView,
         {"entryArrowLineModel", "shape arrowLinePostil", "select shapeButton", "click on shapeButton"}},
        {&PostilOperations::exitWritingModelPageView,
         {"exitWritingModel", "hide stroke", "hide color", "cancelAll", "cursor"}},
        {&PostilOperations::exitRectangularModelPageView, {"exitRectangularModel"}},
        {&PostilOperations::exitCircleModelPageView, {"exitCircleModel"}},
        {&PostilOperations::exitStraightLineModelPageView, {"exitStraightLineModel"}},
        {&PostilOperations::exitArrowLineModelPageView, {"exitArrowLineModel"}},
    };
    for (const Case& c : cases) {
        log.events.clear();
        ((*ops).*c.entry)(view);
        EXPECT_EQ(log.events, c.steps);
    }
}

TEST_F(Operations, ExitNoteModelClearsTheToolButLeavesTheStrip) {
    FakeToolHost host(log, editor);
    ops->setToolHost(&host);
    // Both flags are set, so the exit has to clear the whole value and not one bit of it.
    PostilTypeModel::shareInstance().setPostilType(PostilTypeNote | PostilTypeNoteDragged);
    PostilTypeModel::shareInstance().setHighlightColorStr("#123456");
    ops->exitNoteModel();
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), 0u);
    // Styles are kept across tool changes and tab switches.
    EXPECT_EQ(PostilTypeModel::shareInstance().highlightColorStr(), "#123456");
    // All three palettes are hidden whichever tool was in use, and there is no entry for the
    // strip.
    EXPECT_EQ(log.events, (Events{"hide stroke", "hide color", "hide shape", "cancelAll", "cursor"}));
    // Also without any widgets (a tab whose tool strip was never made).
    ops->setToolHost(nullptr);
    PostilTypeModel::shareInstance().setPostilType(PostilTypePen);
    ops->exitNoteModel();
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), 0u);
}

TEST_F(Operations, TheEditorComesWithTheStripAndTheColourPalette) {
    FakeToolHost host(log, editor);
    ops->setToolHost(&host);
    ops->notePostilSelectRects({{10, 10, 100, 12}}, view);
    // The id is made while storing, so it is read back here to build the expected log.
    const std::string id = page1()[0]->value("id");
    // Stored and drawn before the editor opens.
    EXPECT_EQ(log.events, (Events{"add notepostil " + id + " []", "update 1", "show strip", "show color",
                                  "only noteButton", "editor"}));
    EXPECT_EQ(editor.opened, 1);

    // The 400 by 300 card is centred: (1000 - 400) / 2 = 300 and (700 - 300) / 2 = 200. In a
    // window smaller than the card the origin goes negative, (300 - 400) / 2 = -50, and is not
    // raised to 0.
    EXPECT_EQ(noteCardFrame(1000, 700), (Rect{300, 200, 400, 300}));
    EXPECT_EQ(noteCardFrame(300, 200), (Rect{-50, -50, 400, 300}));
}

TEST_F(Operations, ANoteOverNoRectangleIsNotMade) {
    FakeToolHost host(log, editor);
    ops->setToolHost(&host);
    // Unlike a highlight without a selection, which stays in memory, a note without rectangles
    // leaves no record, no redraw and no editor, and addNoteWithRects() returns null.
    ops->notePostilSelectRects({}, view);
    EXPECT_EQ(ops->addNoteWithRects({}, "text", view), nullptr);
    EXPECT_TRUE(page1().empty());
    EXPECT_TRUE(ops->manager()->sections().empty());
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(editor.opened, 0);
}

TEST_F(Operations, ALongNoteReadsBackWhole) {
    // User text of any length and shape: line breaks, comment and section
    // look-alikes, quotes, separators.
    std::string text;
    const char* lines[] = {"[highlight]", "id = 1", "; not a comment", "# nor this", "\"quoted\" 'single'",
                           "a | b = c", "back\\slash"};
    // Every third line ends in "\r\n" and the others in "\n", so a reader or writer that evens out
    // line ends would fail the comparison.
    for (int i = 0; text.size() < 20000; ++i)
        text += std::string(lines[i % std::size(lines)]) + (i % 3 ? "\n" : "\r\n");
    // Cut to exactly 20000 characters wherever that falls, so the text may end in the middle of a
    // line.
    text.resize(20000);
    ops->notePostilSelectRects({{10, 10, 100, 12}}, view);
    editor.done(text, "#98F5FF");
    auto file = reload();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0]->sectionName(), "notepostil");
    EXPECT_EQ(file[0]->value("postiltext"), text);
    // The "id = 1" lines inside the text must not replace the note's real id.
    EXPECT_EQ(file[0]->value("id"), page1()[0]->value("id"));
}

TEST_F(Operations, AnEditorReportAfterThePageViewWentStillStores) {
    ops->notePostilSelectRects({{10, 10, 100, 12}}, view);
    // Set after the note was made, so the editor's blocks still refer to this view when done is
    // called.
    view.gone = true;
    log.events.clear();
    // Storing and redrawing are separate steps: the text must reach the page list and the file
    // although the view takes no more records.
    editor.done("abc", "#98F5FF");
    ASSERT_EQ(log.events.size(), 2u);  // del and add, no redraw
    EXPECT_EQ(page1().back()->value("postiltext"), "abc");
    EXPECT_EQ(reload().at(0)->value("postiltext"), "abc");
}

TEST_F(Operations, ClosingTheEditorKeepsTheEmptyNote) {
    ops->notePostilSelectRects({{10, 10, 100, 12}}, view);
    editor = {};  // the close button: the blocks go without being called
    ASSERT_EQ(page1().size(), 1u);
    // The file keeps what was written when the note was made, before the editor opened.
    auto file = reload();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0]->value("postiltext"), "");
}

TEST_F(Operations, DeletionGoesByRecordNotById) {
    // Files can hold one id twice; only the record that was hit goes.
    ops->hightLightSelectRects({{10, 10, 100, 12}}, view);
    ops->underlineSelectRects({{10, 100, 100, 12}}, view);
    RecordPtr hit = page1()[0], twin = page1()[1];
    twin->setValue("id", hit->value("id"));
    // Saved by hand because setValue() was called on the record directly; the file then holds both
    // records under one id before the deletion.
    INIParserTool::saveFileWithManager(*ops->manager());
    log.events.clear();
    // The selection covers y 12 to 17, inside the highlight at 10 to 22 and far from the underline
    // at 100.
    ops->deletePostilSelectRects({{20, 12, 10, 5}}, view);
    EXPECT_EQ(page1(), PageList{twin});
    EXPECT_EQ(ops->manager()->sections(), PageList{twin});
    EXPECT_EQ(log.events, (Events{"del highlight " + hit->value("id"), "setup 1"}));
    auto file = reload();
    ASSERT_EQ(file.size(), 1u);
    // The ids are equal, so the section name is what tells which of the two is left.
    EXPECT_EQ(file[0]->sectionName(), "underline");
}

TEST_F(Operations, DeletionByPointIsHalfOpen) {
    ops->rectangularPostilDrawingRect({10, 10, 20, 20}, view);
    // The box spans 10 to 30 both ways. The left and top edges belong to it, the right and bottom
    // do not: x 30 and y 30 miss, 9.99 misses by a hair, and (10, 10) hits.
    for (Point outside : {Point{30, 15}, Point{15, 30}, Point{9.99, 15}}) {
        ops->deletePostilSelectPoint(outside, view);
        EXPECT_EQ(page1().size(), 1u) << outside.x << " " << outside.y;
    }
    ops->deletePostilSelectPoint({10, 10}, view);
    EXPECT_TRUE(page1().empty());
}

TEST_F(Operations, ALocalFileNamedByDigitsReportsNothing) {
    // The name looks like a document number, but it is the "local" kind that must decide against
    // reporting.
    open("2023", "local");
    log.events.clear();
    ops->notePostilSelectRects({{1, 1, 10, 10}}, view);
    editor.done("abc", "#98F5FF");
    ops->deletePostilSelectPoint({5, 5}, view);
    // Making the note and confirming the edit each redraw, and the deletion sets the page up
    // again. The editor's opening is not listed, since the fixture's host writes to the other log.
    EXPECT_EQ(log.events, (Events{"update 1", "update 1", "setup 0"}));
}

TEST_F(Operations, NumbersIgnoreACommaLocale) {
    // Qt takes the process locale from the environment.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale() call may overwrite the string behind the
    // returned pointer.
    const std::string saved = old ? old : "C";
    // A null result means the locale is not installed. The steps still run under the old locale,
    // and the end of the test then reports a skip or, in CI, a failure.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ops->hightLightSelectRects({{12.5, 1.25, 100.5, 12}}, view);
    ops->straightLinePostilDrawingPoints({{5.5, 100}, {8, 300.75}}, view);
    // Text from the service is kept as it came, "1.5 2.5 30.5 40.5", without being formatted anew
    // to six decimals.
    ops->synchronousPostils({{{"type", "rectpostil"}, {"page", "1"}, {"maxrect", "1.5 2.5 30.5 40.5"},
                              {"rect", "1.5 2.5 30.5 40.5"}}},
                            1);
    auto file = reload();
    // Parsed while the comma locale is still set, where a reader that follows the locale would
    // stop at the point in "1.5". The size is tested first because the ASSERT on it comes later.
    const auto readBack = file.size() == 3 ? INIParserTool::rectsWithString(file[2]->value("maxrect")) : std::vector<Rect>{};
    // The locale belongs to the whole process, so it is restored before the first ASSERT, which
    // could leave the test early.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0]->value("rect"), "12.500000 1.250000 100.500000 12.000000");
    EXPECT_EQ(file[1]->value("points"), "5.500000 100.000000 | 8.000000 300.750000");
    EXPECT_EQ(file[2]->value("maxrect"), "1.5 2.5 30.5 40.5");
    EXPECT_EQ(readBack, (std::vector<Rect>{{1.5, 2.5, 30.5, 40.5}}));
    if (!comma) {
        if (std::getenv("CI"))
            FAIL() << "de_DE.UTF-8 must be installed in CI";
        GTEST_SKIP() << "no de_DE.UTF-8 locale to check against";
    }
}

namespace {

using Dic = INISectionModel::Dictionary;

// Builds a record the way the merge tests receive it from the service: a dictionary of strings, on
// page 1 unless told otherwise.
Dic service(const char* kind, const char* id, const char* rect, const char* text = "", const char* page = "1") {
    Dic d{{"type", kind}, {"id", id}, {"page", page}, {"rect", rect}, {"postiltext", text}};
    auto rects = INIParserTool::rectsWithString(rect);
    // The box is that of the first rectangle, not of all: "50.5 12 100 8 | 300 300 10 10" gets the
    // box of its first part. When no rectangle can be read it is "0 0 0 0".
    d["maxrect"] = rects.empty() ? "0 0 0 0" : annotation_file::formatRect(rects.front());
    return d;
}

}  // namespace

TEST_F(Operations, MergePassesOverWhatTheTextMarkupsCannotJoin) {
    ops->hightLightSelectRects({{10, 10, 100, 12}}, view);
    ops->rectangularPostilDrawingRect({200, 200, 50, 50}, view);
    RecordPtr highlight = page1()[0], rect = page1()[1];
    struct Case {
        const char* what;
        Dic dic;
        // Whether the record should join the page. A known id keeps one out even with other
        // geometry, while a markup starting at y 22, where the known highlight ends, shares just
        // an edge and is added on its own.
        bool added;
    } cases[] = {
        {"same id as a known drawing", service("rectpostil", rect->value("id").c_str(), "0 0 10 10"), false},
        {"same id as a known markup", service("highlight", highlight->value("id").c_str(), "300 300 10 10"), false},
        {"no area", service("circlepostil", "11", "5 5 0 10"), false},
        {"unreadable geometry", service("circlepostil", "12", "a b c d"), false},
        {"another page", service("rectpostil", "13", "5 5 10 10", "", "2"), false},
        {"no kind", Dic{{"id", "14"}, {"page", "1"}, {"maxrect", "5 5 10 10"}}, false},
        {"missing keys take defaults", Dic{{"type", "penpostil"}, {"page", "1"}, {"maxrect", "1 1 5 5"}}, true},
        {"a new drawing", service("arrowLinePostil", "15", "60 60 10 10"), true},
        {"a markup touching one only along an edge", service("highlight", "16", "10 22 100 12"), true},
        {"another kind over it", service("underline", "17", "10 10 100 12"), true},
    };
    for (const Case& c : cases) {
        log.events.clear();
        // Added records stay on the page for the cases that follow, so the count is taken anew
        // each time.
        const std::size_t before = page1().size();
        // The second argument is the page being merged, so a record that names page 2 is passed
        // over.
        ops->synchronousPostils({c.dic}, 1);
        ASSERT_EQ(page1().size(), before + (c.added ? 1 : 0)) << c.what;
        // What comes from the service is not reported back to it.
        EXPECT_TRUE(log.events.empty()) << c.what;
        if (c.added) {
            EXPECT_EQ(page1().back()->sectionName(), c.dic.at("type")) << c.what;
        }
    }
    EXPECT_EQ(page1()[0], highlight);
    EXPECT_EQ(page1()[1], rect);
    // File, manager and page list must agree after the merge. They can be compared directly
    // because page 1 is the only page with records here.
    EXPECT_EQ(reload().size(), page1().size());
    EXPECT_EQ(ops->manager()->sections(), page1());
}

TEST_F(Operations, MergeJoinsAnOverlappingMarkupIntoOneRecord) {
    // The known highlight has two lines; the service's overlaps the first.
    ops->hightLightSelectRects({{10, 10, 100, 12}, {10, 30, 60, 12}}, view);
    ops->underlineSelectRects({{10, 100, 100, 12}}, view);
    RecordPtr known = page1()[0], other = page1()[1];
    const std::string knownId = known->value("id");
    log.events.clear();
    // The first rectangle spans x 50.5 to 150.5 and y 12 to 20, overlapping the known line at 10
    // to 110 and 10 to 22. The joined line runs from 10 to 150.5, rounded outwards to 151, hence
    // the width of 141.
    ops->synchronousPostils({service("highlight", "77", "50.5 12 100 8 | 300 300 10 10")}, 1);
    ASSERT_EQ(page1().size(), 2u);
    // The joined record is appended and the known one removed, so the untouched underline moves to
    // the front.
    EXPECT_EQ(page1()[0], other);
    RecordPtr joined = page1()[1];
    EXPECT_EQ(joined->sectionName(), "highlight");
    // The grown line, the service's other line and the known record's line
    // that did not overlap; the box around all of them.
    EXPECT_EQ(joined->value("rect"), "10.000000 10.000000 141.000000 12.000000 | "
                                     "300.000000 300.000000 10.000000 10.000000 | "
                                     "10.000000 30.000000 60.000000 12.000000");
    // The farthest rectangle ends at 310 both ways, so the box from 10 measures 300 by 300.
    EXPECT_EQ(joined->value("maxrect"), "10.000000 10.000000 300.000000 300.000000");
    const std::string newId = joined->value("id");
    EXPECT_NE(newId, "77");
    // Both old ids are withdrawn, the service's first, and then the joined record is uploaded
    // under a fresh one. No redraw is logged, as the call takes no view.
    EXPECT_EQ(log.events, (Events{"del highlight 77", "del highlight " + knownId, "add highlight " + newId + " []"}));
    // The known record is gone from the manager and the file as well.
    EXPECT_EQ(ops->manager()->sections(), (PageList{other, joined}));
    auto file = reload();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[1]->value("id"), newId);
}

TEST_F(Operations, MergeNeverLosesANoteText) {
    RecordPtr withText = ops->addNoteWithRects({{10, 10, 100, 12}}, "mine", view);
    RecordPtr empty = ops->addNoteWithRects({{10, 200, 100, 12}}, "", view);
    log.events.clear();
    // Different texts stay two notes.
    ops->synchronousPostils({service("notepostil", "81", "20 12 50 5", "theirs")}, 1);
    ASSERT_EQ(page1().size(), 3u);
    EXPECT_EQ(page1()[0], withText);
    EXPECT_TRUE(log.events.empty());
    // The same text, or one of them empty, join; the text survives.
    ops->synchronousPostils({service("notepostil", "82", "20 12 50 5", "mine"),
                             service("notepostil", "83", "20 202 50 5", "their text")},
                            1);
    ASSERT_EQ(page1().size(), 3u);
    // Each join removes the known note and appends the result. The page goes from "mine", empty,
    // "theirs" to empty, "theirs", "mine" and then to "theirs", "mine", "their text", so the count
    // stays at 3.
    EXPECT_EQ(page1()[1]->value("postiltext"), "mine");
    EXPECT_EQ(page1()[2]->value("postiltext"), "their text");
    EXPECT_EQ(reload().size(), 3u);
}

TEST_F(Operations, MergeOfAMapGoesInKeyOrderAndPassesOverKnownIds) {
    ops->hightLightSelectRects({{10, 10, 100, 12}}, view);
    RecordPtr known = page1()[0];
    log.events.clear();
    // The entries are written out of order on purpose; the record under "a" must land before the
    // one under "b". The one under "c" has a known id and is dropped.
    ops->synchronousPostilsWithDicts({{"b", service("rectpostil", "92", "5 5 10 10")},
                                      {"a", service("circlepostil", "91", "5 5 10 10")},
                                      {"c", service("highlight", known->value("id").c_str(), "10 10 100 12")}},
                                     1);
    ASSERT_EQ(page1().size(), 3u);
    EXPECT_EQ(page1()[0], known);
    EXPECT_EQ(page1()[1]->value("id"), "91");
    EXPECT_EQ(page1()[2]->value("id"), "92");
    EXPECT_TRUE(log.events.empty());
    // A page outside the document changes nothing.
    ops->synchronousPostilsWithDicts({{"a", service("rectpostil", "93", "5 5 10 10", "", "7")}}, 7);
    ops->synchronousPostils({service("rectpostil", "94", "5 5 10 10", "", "-1")}, -1);
    EXPECT_EQ(ops->manager()->sections().size(), 3u);
}
