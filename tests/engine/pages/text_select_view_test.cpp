// The selection overlay's pointer gestures, selection, context menu and
// actions, with hand-built words and a recording delegate; and the overlay
// inside a real page view over a PDF read by the real word extraction.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_page_view.h"
#include "engine/pages/mu_text_select_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/screen_scale.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/engine/pages/text_select_test_support.h"
#include "tests/support/test_support.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <gtest/gtest.h>

using namespace pages;
using namespace select_test;
using annotations::PostilTypeModel;

namespace {

// Lines "a b" (y 10..20) and "c d" (y 21..31), right under each other.
WordLines words() {
    // The second line starts just one point below the first, so a note drag from (61, 19) to (61,
    // 21) reaches it with two points of travel. x 61 lies right of b, which ends at 60, so that
    // drag takes nothing from the first line and all of the second.
    return {{word("a", 10, 10, 20, 10), word("b", 40, 10, 20, 10)},
            {word("c", 10, 21, 20, 10), word("d", 40, 21, 20, 10)}};
}

// Holds a stand-alone overlay with no page view around it, so every request reaches the recording
// delegate with a null page view. gtest builds a new fixture for each test, but the tool model is
// shared by the process and has to be reset separately.
class TextSelect : public ::testing::Test {
protected:
    void SetUp() override {
        resetToolModel();
        view_.setDelegate(&delegate_);
        view_.resize(400, 200);  // page 200 × 100 at scale 2
    }
    // Tests here leave tools such as the pen selected. Pointer also reads the shared tool to place
    // its events, so a leftover pen would shift the points of whatever runs next.
    void TearDown() override { resetToolModel(); }

    // Needs the model to have no tool set: with a marking tool the release would send the marks
    // and drop the selection. The log is emptied at the end, so callers compare only the calls
    // that follow their own action.
    void selectBothLines() {
        pointer_.press({5, 15});
        // The press does not set the anchor, the first drag does. Without this drag at the press
        // point the selection would start at (65, 28).
        pointer_.drag({5, 15});
        pointer_.drag({65, 28});
        pointer_.release({65, 28});
        delegate_.calls.clear();
        delegate_.pageViews.clear();
    }

    MuTextSelectView view_{words(), QSizeF(200, 100)};
    RecordingDelegate delegate_;
    // The scale has to match view size over page size, here 400 / 200 and 200 / 100. If the resize
    // in SetUp changes, this changes with it.
    Pointer pointer_{&view_, 2, 2};
};

// The menu as text: separators "-", a submenu as "title[items]".
QStringList dump(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) {
        // A check made in passing: every action of the menu and its submenus must have no
        // shortcut, and the failing action's title is printed.
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        // Separators are tested first, since they would otherwise fall through to the last branch
        // and be listed by their text.
        if (action->isSeparator())
            out << "-";
        else if (action->menu())
            out << action->text() + "[" + dump(action->menu()).join(",") + "]";
        else
            out << action->text();
    }
    return out;
}

// Searches depth first and returns the first action with this title, or null, which tests use to
// prove an item absent. An action that opens a submenu is only descended into, so its own title is
// never matched.
QAction* findAction(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* inner = findAction(action->menu(), title))
                return inner;
        } else if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(TextSelect, TwoLinesGiveTwoRectsAndTheirTextJoinedByOneLineFeed) {
    selectBothLines();
    EXPECT_EQ(view_.start(), QPointF(5, 15));  // the first drag, at the press point here
    // Each line gives one rectangle from its first to its last selected word: a covers x 10..30
    // and b covers 40..60, so the width is 50 with the gap included.
    EXPECT_EQ(rectsText(view_.selectionRects()), "10 10 50 10 | 10 21 50 10");
    EXPECT_EQ(view_.selectedText(), "a b\nc d");
    EXPECT_EQ(delegate_.calls, QStringList());  // the edit-menu request went before the clear
}

TEST_F(TextSelect, SelectionTextSkipsWordlessLinesAndEmptyWords) {
    // Text and rectangles are expected separately because they can differ: the flat line
    // contributes x to the text but no rectangle. An empty rects string means no rectangle at all.
    struct Case {
        const char* name;
        WordLines words;
        QPointF from, to;
        const char* text;
        const char* rects;
    } cases[] = {
        // The first line lies above the start line and comes out empty.
        {"starting below line 0",
         {{word("a", 10, 10, 20, 10)}, {word("c", 10, 30, 20, 10), word("d", 40, 30, 20, 10)},
          {word("e", 10, 50, 20, 10)}},
         {5, 35}, {35, 55}, "c d\ne", "10 30 50 10 | 10 50 20 10"},
        {"empty word inside a line",
         {{word("a", 10, 10, 20, 10), word("", 32, 10, 5, 10), word("b", 40, 10, 20, 10)}},
         {5, 15}, {65, 15}, "a b", "10 10 50 10"},
        // A line whose words have no height selects text but draws nothing.
        {"flat line", {{word("x", 10, 10, 20, 0)}, {word("y", 10, 30, 20, 10)}}, {5, 5}, {35, 35}, "x\ny",
         "10 30 20 10"},
        {"no words", {}, {5, 5}, {60, 60}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The words go in through the constructor, so each case needs its own view and its own
        // pointer instead of the fixture's.
        MuTextSelectView view(c.words, QSizeF(200, 100));
        view.resize(400, 200);
        Pointer pointer(&view, 2, 2);
        pointer.press(c.from);
        pointer.drag(c.from);
        pointer.drag(c.to);
        pointer.release(c.to);
        EXPECT_EQ(view.selectedText(), c.text);
        EXPECT_EQ(rectsText(view.selectionRects()), c.rects);
    }
}

TEST_F(TextSelect, TheAnchorIsTheFirstDragEventAndOnlyTheLeftButtonDrives) {
    // The press is put well away from the first drag on purpose: if it were taken as the anchor,
    // start() would be (1, 1) and not (30, 15).
    pointer_.press({1, 1});
    pointer_.drag({30, 15});
    pointer_.drag({50, 15});
    EXPECT_EQ(view_.start(), QPointF(30, 15));
    EXPECT_EQ(view_.end(), QPointF(50, 15));
    EXPECT_TRUE(view_.mouseHasDragged());
    pointer_.release({50, 15});
    // The dragged flag lasts only for the gesture, while start and end stay as the selection after
    // the release.
    EXPECT_FALSE(view_.mouseHasDragged());
    // A right press and release neither clears nor asks for anything.
    pointer_.press({100, 80}, Qt::RightButton);
    pointer_.release({100, 80}, Qt::RightButton);
    EXPECT_EQ(view_.start(), QPointF(30, 15));
    // The single entry comes from the left release; the right press and release have added
    // nothing.
    EXPECT_EQ(delegate_.calls, QStringList{"showEditMenu"});
}

// Press, drags and release per tool, and what reaches the delegate.
TEST_F(TextSelect, GesturesPerToolReachTheDelegate) {
    enum Op { Press, Drag, Release };
    // Coordinates are page points. Many cases release at (0, 0), far from the last drag, so their
    // expected values show that the gesture ends at the last drag and not where the button goes
    // up.
    struct Step {
        Op op;
        double x, y;
    };
    const std::uint64_t note = annotations::PostilTypeNote;
    // Each case names the tool set before the gesture, the steps, the exact calls in order, and
    // the tool expected afterwards. A mark or shape is sent before the edit-menu request, and a
    // gesture without a drag makes no edit-menu request.
    struct Case {
        const char* name;
        std::uint64_t tool;
        // The first drag is the anchor here too: the rectangle pressed at (9, 9) but first dragged
        // at (10, 10) and last at (50, 30) comes out as 10 10 40 20.
        std::vector<Step> steps;
        QStringList calls;
        // Compared as a whole value, so a flag added to the tool during the drag and not removed
        // on release fails the case.
        std::uint64_t toolAfter;
    } cases[] = {
        {"click without drag selects nothing", 0, {{Press, 20, 15}, {Release, 20, 15}}, {}, 0},
        {"plain drag only asks for the edit menu", 0, {{Press, 5, 15}, {Drag, 5, 15}, {Drag, 65, 28}, {Release, 0, 0}},
         {"showEditMenu"}, 0},
        {"highlight", annotations::PostilTypeHighlight,
         {{Press, 5, 15}, {Drag, 5, 15}, {Drag, 65, 28}, {Release, 0, 0}},
         {"highlight 10 10 50 10 | 10 21 50 10", "showEditMenu"}, annotations::PostilTypeHighlight},
        {"underline", annotations::PostilTypeUnderline,
         {{Press, 5, 15}, {Drag, 5, 15}, {Drag, 65, 28}, {Release, 0, 0}},
         {"underline 10 10 50 10 | 10 21 50 10", "showEditMenu"}, annotations::PostilTypeUnderline},
        {"strikeout", annotations::PostilTypeDeleteline,
         {{Press, 5, 15}, {Drag, 5, 15}, {Drag, 65, 28}, {Release, 0, 0}},
         {"strikeout 10 10 50 10 | 10 21 50 10", "showEditMenu"}, annotations::PostilTypeDeleteline},
        {"wavy line", annotations::PostilTypeWavyline,
         {{Press, 5, 15}, {Drag, 5, 15}, {Drag, 65, 28}, {Release, 0, 0}},
         {"wavy 10 10 50 10 | 10 21 50 10", "showEditMenu"}, annotations::PostilTypeWavyline},
        {"highlight click sends the empty selection", annotations::PostilTypeHighlight,
         {{Press, 20, 15}, {Release, 20, 15}}, {"highlight "}, annotations::PostilTypeHighlight},
        {"rectangle", annotations::PostilTypeRect, {{Press, 9, 9}, {Drag, 10, 10}, {Drag, 30, 20}, {Drag, 50, 30}, {Release, 0, 0}},
         {"rect 10 10 40 20", "showEditMenu"}, annotations::PostilTypeRect},
        {"rectangle dragged backwards", annotations::PostilTypeRect, {{Press, 50, 30}, {Drag, 50, 30}, {Drag, 10, 10}, {Release, 0, 0}},
         {"rect 10 10 40 20", "showEditMenu"}, annotations::PostilTypeRect},
        {"rectangle of no height", annotations::PostilTypeRect, {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 50, 10}, {Release, 0, 0}},
         {"showEditMenu"}, annotations::PostilTypeRect},
        {"ellipse", annotations::PostilTypeCircle, {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 50, 30}, {Release, 0, 0}},
         {"circle 10 10 40 20", "showEditMenu"}, annotations::PostilTypeCircle},
        {"ellipse of no width", annotations::PostilTypeCircle, {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 10, 30}, {Release, 0, 0}},
         {"showEditMenu"}, annotations::PostilTypeCircle},
        {"line", annotations::PostilTypeStraightLine, {{Press, 5, 5}, {Drag, 5, 5}, {Drag, 50, 40}, {Release, 0, 0}},
         {"line 5 5 | 50 40", "showEditMenu"}, annotations::PostilTypeStraightLine},
        {"line from the top left corner", annotations::PostilTypeStraightLine,
         {{Press, 0, 0}, {Drag, 0, 0}, {Drag, 50, 40}, {Release, 0, 0}}, {"showEditMenu"},
         annotations::PostilTypeStraightLine},
        {"arrow straight up", annotations::PostilTypeArrowLine, {{Press, 20, 90}, {Drag, 20, 90}, {Drag, 20, 10}, {Release, 0, 0}},
         {"arrow 20 90 | 20 10", "showEditMenu"}, annotations::PostilTypeArrowLine},
        {"arrow without length", annotations::PostilTypeArrowLine, {{Press, 20, 90}, {Drag, 20, 90}, {Drag, 20, 90}, {Release, 0, 0}},
         {"showEditMenu"}, annotations::PostilTypeArrowLine},
        {"pen stroke", annotations::PostilTypePen,
         {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 20, 15}, {Drag, 30, 20}, {Release, 0, 0}},
         {"stroke 10 10 | 20 15 | 30 20", "showEditMenu"}, annotations::PostilTypePen},
        // Back onto its first point: still a stroke.
        {"pen loop", annotations::PostilTypePen,
         {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 30, 10}, {Drag, 30, 30}, {Drag, 10, 10}, {Release, 0, 0}},
         {"stroke 10 10 | 30 10 | 30 30 | 10 10", "showEditMenu"}, annotations::PostilTypePen},
        {"pen click", annotations::PostilTypePen, {{Press, 10, 10}, {Release, 10, 10}}, {}, annotations::PostilTypePen},
        {"pen held still", annotations::PostilTypePen, {{Press, 10, 10}, {Drag, 10, 10}, {Drag, 10, 10}, {Release, 0, 0}},
         {"showEditMenu"}, annotations::PostilTypePen},
        {"note dragged 2 points over text", note, {{Press, 61, 19}, {Drag, 61, 19}, {Drag, 61, 21}, {Release, 0, 0}},
         {"note 10 21 50 10", "showEditMenu"}, note},
        {"note dragged 1 point", note, {{Press, 61, 20}, {Drag, 61, 20}, {Drag, 61, 21}, {Release, 0, 0}},
         {"showEditMenu"}, note},
        // Nothing to put the note on: no empty note.
        {"note dragged over no text", note, {{Press, 130, 70}, {Drag, 130, 70}, {Drag, 180, 95}, {Release, 0, 0}},
         {"showEditMenu"}, note},
        {"press and release on a note opens it", 0, {{Press, 105, 55}, {Release, 105, 55}}, {"open n1"}, 0},
        {"the same in note mode", note, {{Press, 105, 55}, {Release, 105, 55}}, {"open n1"}, note},
        {"the same in pen mode does nothing", annotations::PostilTypePen, {{Press, 105, 55}, {Release, 105, 55}}, {},
         annotations::PostilTypePen},
        // The note's whole-point rectangle 100..120 × 50..60 excludes its far edges.
        {"on the note's bottom edge", 0, {{Press, 105, 60}, {Release, 105, 60}}, {}, 0},
        {"on the note's top left corner", 0, {{Press, 100, 50}, {Release, 100, 50}}, {"open n1"}, 0},
    };
    // The fractions are deliberate: the area runs from 100.4 to 119.6 and from 50.6 to 59.6, and
    // widening it to whole points gives 100..120 by 50..60. That is why a click at (100, 50) opens
    // the note although it lies outside the raw rectangle.
    const SectionModel noteRecord = record("notepostil", {{"id", "n1"}, {"rect", "100.4 50.6 19.2 9"}});
    view_.updateTextSelectViewWithRects({noteRecord});
    // All cases run on one view that is not reset in between, so each gesture must also leave
    // nothing for the next: the pen click right after the pen loop may not send the loop's points
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the steps, because Pointer reads the tool for each event and shifts
        // the view point when the pen is on.
        PostilTypeModel::shareInstance().setPostilType(c.tool);
        delegate_.calls.clear();
        delegate_.pageViews.clear();
        for (const Step& s : c.steps) {
            if (s.op == Press)
                pointer_.press({s.x, s.y});
            else if (s.op == Drag)
                pointer_.drag({s.x, s.y});
            else
                pointer_.release({s.x, s.y});
        }
        EXPECT_EQ(delegate_.calls, c.calls);
        for (MuPageView* pageView : delegate_.pageViews)
            EXPECT_EQ(pageView, nullptr);
        EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), c.toolAfter);
        EXPECT_FALSE(view_.mouseHasDragged());
        // A text record or a note takes the selection with it.
        if (!c.calls.isEmpty() && (c.calls[0].startsWith("highlight") || c.calls[0].startsWith("note")))
            EXPECT_EQ(view_.start(), view_.end());
    }
    // The log is cleared for each case but clicked is not, so it still holds the record from the
    // last case that opened the note.
    EXPECT_EQ(delegate_.clicked, noteRecord);
}

TEST_F(TextSelect, NoteModeMarksTheDragOnceItMovesMoreThanOnePoint) {
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeNote);
    pointer_.press({61, 19});
    pointer_.drag({61, 19});
    // Half a point on each axis stays within the limit, so the tool is still plain note mode; the
    // next drag is two points below the anchor and adds the dragged flag.
    pointer_.drag({61.5, 19.5});
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), std::uint64_t(annotations::PostilTypeNote));
    pointer_.drag({61, 21});
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(),
              std::uint64_t(annotations::PostilTypeNote | annotations::PostilTypeNoteDragged));
    // The release removes the flag again and leaves note mode on, ready for another note.
    pointer_.release({61, 21});
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), std::uint64_t(annotations::PostilTypeNote));
}

TEST_F(TextSelect, PenPointsFollowTheCursorTip) {
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypePen);
    // With the pen on, the tip offset (-1, 11) is added before dividing by the scale: (21, 9)
    // becomes (20, 20) and then (10, 10). Without it, (20, 20) gives the same page point directly.
    EXPECT_EQ(view_.pagePoint({21, 9}, true), QPointF(10, 10));
    EXPECT_EQ(view_.pagePoint({20, 20}, false), QPointF(10, 10));
    // Raw events: the view point (21, 9) lands on page point (10, 10).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(21, 9), QPointF(21, 9), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent without Pointer, which applies the opposite shift itself; a wrong offset made on both
    // sides would cancel out and go unnoticed.
    QApplication::sendEvent(&view_, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 9), QPointF(21, 9), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view_, &move);
    // One point after a press and a move shows that the press adds none. The assert also guards
    // the index on the next line.
    ASSERT_EQ(view_.strokes().size(), 1u);
    EXPECT_EQ(view_.strokes()[0], QPointF(10, 10));
}

TEST_F(TextSelect, MenuItemsDependOnTheSelectionAndTheRecordUnderTheClick) {
    const QStringList tools{"画笔", "矩形", "圆形", "直线", "箭头"};
    const QStringList marks{"高亮选定范围", "下划线", "删除线", "波浪线", "笔记"};
    const QStringList rest{"-", "第一页", "最后一页", "-", "另存为", "打印", "文档属性", "-", "添加到收藏夹", "显示收藏"};
    // A highlight over the first line; its area is its "maxrect".
    view_.updateTextSelectViewWithRects(
        {record("highlight", {{"id", "h1"}, {"rect", "10 10 50 10"}, {"maxrect", "10 10 50 10"}})});
    // head lists the items expected before the 批注 submenu and postil those inside it. Text marks
    // appear only with a selection, drawing tools in every case, and the delete item only when the
    // click hits a record.
    struct Case {
        const char* name;
        bool selection;
        QPointF click;
        QStringList head;
        QStringList postil;
    } cases[] = {
        {"no selection, away from records", false, {150, 80}, {}, tools},
        {"no selection, on a record", false, {20, 15}, {"删除批注"}, tools},
        {"selection, away from records", true, {150, 80}, {"复制选定范围"}, marks + tools},
        {"selection over a highlight", true, {20, 15}, {"复制选定范围", "删除批注"}, marks + tools},
        {"on the record's right edge", false, {60, 15}, {}, tools},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection would otherwise carry over: the last case expects no copy item and follows
        // two cases that select text.
        view_.resetSelectTextFrame();
        if (c.selection)
            selectBothLines();
        // menuForEvent takes view coordinates, hence the factor 2, while clickRight() reports the
        // page point. The record covers x 10..60 with its right edge excluded, so a click at x 60
        // finds nothing to delete.
        QMenu* menu = view_.menuForEvent(c.click * 2);
        EXPECT_EQ(menu, view_.rightClickMenu());
        EXPECT_EQ(view_.clickRight(), c.click);
        EXPECT_EQ(dump(menu), c.head + QStringList{"批注[" + c.postil.join(",") + "]"} + rest);
    }
}

TEST_F(TextSelect, RightClickKeepsTheSelectionForTheMenu) {
    selectBothLines();
    // Qt sends the right press first, then the menu event.
    pointer_.press({150, 80}, Qt::RightButton);
    // View point (300, 160) is page point (150, 80) at scale 2, the same place as the right press
    // and outside the selected words.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 160), view_.mapToGlobal(QPoint(300, 160)));
    QApplication::sendEvent(&view_, &event);
    QMenu* menu = view_.rightClickMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(view_.clickRight(), QPointF(150, 80));
    QAction* copy = findAction(menu, "复制选定范围");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(findAction(menu, "高亮选定范围"), nullptr);
    // The menu is still open here, so the event handler must return without waiting for a choice;
    // a blocking menu would stall the test at sendEvent.
    copy->trigger();
    menu->close();
    EXPECT_EQ(delegate_.calls, QStringList{"copy a b\nc d"});
    EXPECT_EQ(view_.start(), view_.end());
    // The next right click builds a new menu.
    QApplication::sendEvent(&view_, &event);
    EXPECT_NE(view_.rightClickMenu(), nullptr);
    // Copying dropped the selection, so the second menu has no copy item.
    EXPECT_EQ(findAction(view_.rightClickMenu(), "复制选定范围"), nullptr);
    view_.rightClickMenu()->close();
}

TEST_F(TextSelect, EachMenuItemAsksItsDelegateOperation) {
    // clears tells whether the action drops the selection. Items that use the selected text do;
    // entering a drawing tool and the page or document commands leave it in place.
    struct Case {
        const char* title;
        const char* call;
        bool clears;
    } cases[] = {
        {"复制选定范围", "copy a b\nc d", true},
        {"高亮选定范围", "highlight 10 10 50 10 | 10 21 50 10", true},
        {"下划线", "underline 10 10 50 10 | 10 21 50 10", true},
        {"删除线", "strikeout 10 10 50 10 | 10 21 50 10", true},
        {"波浪线", "wavy 10 10 50 10 | 10 21 50 10", true},
        {"笔记", "note 10 10 50 10 | 10 21 50 10", true},
        {"画笔", "enterPen", false},
        {"矩形", "enterRect", false},
        {"圆形", "enterCircle", false},
        {"直线", "enterLine", false},
        {"箭头", "enterArrow", false},
        {"第一页", "firstPage", false},
        {"最后一页", "lastPage", false},
        {"另存为", "save", false},
        {"打印", "print", false},
        {"文档属性", "info", false},
        {"添加到收藏夹", "collect", false},
        {"显示收藏", "showCollection", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Selects anew for each case, since the previous action may have dropped the selection,
        // and empties the log so that exactly one call is expected.
        selectBothLines();
        QAction* action = findAction(view_.menuForEvent({300, 160}), c.title);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(delegate_.calls, QStringList{c.call});
        // The braces make a list with one null entry, not an empty list: one request was made, and
        // it came without a page view.
        EXPECT_EQ(delegate_.pageViews, std::vector<MuPageView*>{nullptr});
        EXPECT_EQ(view_.start() == view_.end(), c.clears);
    }
}

// Delete by the selection only when the click lies inside it.
TEST_F(TextSelect, DeleteGoesByTheSelectionOnlyWhenTheClickIsInIt) {
    view_.updateTextSelectViewWithRects(
        {record("highlight", {{"id", "h1"}, {"rect", "10 10 50 10"}, {"maxrect", "10 10 50 10"}}),
         record("rectpostil", {{"id", "r1"}, {"rect", "100 50 40 30"}, {"maxrect", "100 50 40 30"}})});
    // The selected case sends the rectangles of both lines although the highlight covers only the
    // first. At (120, 60) the click hits r1, outside the selected words, so the point is sent and
    // the text selection is not used.
    struct Case {
        const char* name;
        bool selection;
        QPointF click;
        const char* call;
    } cases[] = {
        {"inside the selected highlight", true, {20, 15}, "deleteRects 10 10 50 10 | 10 21 50 10"},
        {"on another record while text is selected", true, {120, 60}, "deletePoint 120 60"},
        {"without a selection", false, {20, 15}, "deletePoint 20 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.resetSelectTextFrame();
        if (c.selection)
            selectBothLines();
        QAction* del = findAction(view_.menuForEvent(c.click * 2), "删除批注");
        ASSERT_NE(del, nullptr);
        del->trigger();
        EXPECT_EQ(delegate_.calls, QStringList{c.call});
        // Deleting drops the selection in both forms, even when only the point was sent.
        EXPECT_EQ(view_.start(), view_.end());
        // Needed because selectBothLines empties the log only in cases that select; the last case
        // would otherwise still see the call before it.
        delegate_.calls.clear();
        delegate_.pageViews.clear();
    }
}

TEST_F(TextSelect, ResetClearsTheSelectionAndTheFocus) {
    // Focus can only be checked inside a shown, active window, so this test does not use the
    // fixture's view. The window is the overlay's parent and deletes it.
    QWidget window;
    window.resize(400, 200);
    MuTextSelectView* view = new MuTextSelectView(words(), QSizeF(200, 100), &window);
    view->resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    Pointer pointer(view, 2, 2);
    pointer.press({5, 15});
    pointer.drag({5, 15});
    pointer.drag({65, 28});
    pointer.release({65, 28});
    EXPECT_TRUE(view->hasFocus());  // the edit-menu request takes the keyboard
    // Handing over a single record makes it the selected one, with its maxrect as selectRect, and
    // adds it to the view's records. This gives the reset something to clear.
    const SectionModel pasted = record("rectpostil", {{"id", "p"}, {"maxrect", "1 2 3 4"}});
    view->updateTextSelectViewWithSectionModel(pasted);
    EXPECT_EQ(view->selectRect(), QRectF(1, 2, 3, 4));
    // Called only to set clickRight() to (150, 80); otherwise the later check for an empty point
    // would hold without any reset.
    view->menuForEvent({300, 160});
    view->resetSelectTextFrame();
    EXPECT_EQ(view->start(), QPointF());
    EXPECT_EQ(view->end(), QPointF());
    EXPECT_EQ(view->clickRight(), QPointF());
    EXPECT_EQ(view->selectRect(), QRectF());
    EXPECT_EQ(view->selectSectionModel(), nullptr);
    EXPECT_EQ(window.focusWidget(), nullptr);
    EXPECT_EQ(view->postilRects(), SectionModels{pasted});  // records stay
}

// Through the page view: real words of a PDF, the factory, and the page view
// putting itself in.
TEST(TextSelectInPageView, SelectsAndCopiesRealWordsThroughThePageView) {
    startMuPDF();
    setScreenScale(1.0f);
    // This test runs without the fixture, so it resets the shared tool model itself.
    resetToolModel();
    test_support::TempDir dir;
    page_test::TestPdfPage page;
    page.content = page_test::pdfText(72, 700, 14, "Hello plain world");
    const std::string path = dir.file("words.pdf");
    ASSERT_TRUE(page_test::writeTestPdf(path, {page}));
    auto ref = MuDocRef::create(path);
    ASSERT_TRUE(ref);

    // Has to come before the page view is loaded, since the page view gets its overlay from the
    // installed factory.
    MuTextSelectView::install();
    // Declared outside the block so that it outlives the page view that points to it.
    RecordingDelegate controller;
    {
        MuPageView view(QRect(0, 0, 612, 792), ref, 0, nullptr);
        view.setDelegate(&controller);
        view.loadPageWithSize(QSizeF(612, 792));
        view.reSizeImageWithSize(QSizeF(612, 792), QRectF(0, 0, 612, 792), 1.0);
        page_test::settle();
        auto* overlay = dynamic_cast<MuTextSelectView*>(view.textSelectView());
        ASSERT_NE(overlay, nullptr);
        // Requests pass through two steps here: the overlay reports to the page view, which hands
        // them on to the controller and adds itself as the page view.
        EXPECT_EQ(overlay->delegate(), &view);
        ASSERT_EQ(overlay->words().size(), 1u);
        const QRectF box = QRectF(overlay->words()[0].front().rect().x, overlay->words()[0].front().rect().y, 1, 1);

        // View and page are both 612 by 792, so the scale is 1 and page points equal view points;
        // the menu click below needs no factor either.
        Pointer pointer(overlay, 1, 1);
        // Five points below the top of the first word puts the drag inside the text line, wherever
        // the extraction placed it.
        const double y = box.y() + 5;
        pointer.press({60, y});
        pointer.drag({60, y});
        pointer.drag({400, y});
        pointer.release({400, y});
        EXPECT_EQ(overlay->selectedText(), "Hello plain world");
        ASSERT_EQ(overlay->selectionRects().size(), 1u);
        QAction* copy = findAction(overlay->menuForEvent({100, y}), "复制选定范围");
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        // The log is not cleared after the drag, so the edit-menu request from the release comes
        // before the copy.
        EXPECT_EQ(controller.calls, (QStringList{"showEditMenu", "copy Hello plain world"}));
        EXPECT_EQ(controller.pageViews.back(), &view);
    }
    // The factory is shared by the process. It is removed after the page view is gone, so page
    // views in later tests do not get this overlay.
    setTextSelectViewFactory(nullptr);
    page_test::settle();
}

}  // namespace
