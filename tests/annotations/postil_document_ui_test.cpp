// The annotation operations inside a real document view: a local PDF in a
// MuDocumentController with its page views, selection overlays, tool strip,
// palettes and note editor, on the offscreen platform.
#include "annotations/document_note_tools.h"
#include "annotations/model/postil_type_model.h"
#include "annotations/mu_note_view.h"
#include "annotations/note_palettes.h"
#include "annotations/note_tool_controller.h"
#include "annotations/note_tool_view.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/pages/mu_text_select_view.h"
#include "engine/pages/screen_scale.h"
#include "tests/docview/docview_test_support.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>

using annotations::PostilTypeModel;
using annotation_file::INIParserTool;

namespace {

// A file that cannot be opened reads as an empty string, so count() on it gives 0 instead of
// stopping the test.
std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The section headers counted below cannot overlap themselves.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PostilDocument : public docview_test::DocViewTest {
protected:
    // The tool type is cleared and the select view and note tools are installed before
    // openLocal(), so the document opens with them in place. A fatal failure here keeps the test
    // body from running, while TearDown() still runs.
    void SetUp() override {
        DocViewTest::SetUp();
        pages::setScreenScale(1.0f);
        PostilTypeModel::shareInstance().setPostilType(0);
        pages::MuTextSelectView::install();
        annotations::installDocumentNoteTools();
        controller_ = openLocal(test_support::fixture("two-lines.pdf"), 800, 900);
        // The overlay and its words may arrive after openLocal() returns. The drags take their
        // coordinates from words(), so no test may start before the list is filled.
        ASSERT_TRUE(docview_test::waitFor([&] { return overlay() && !overlay()->words().empty(); }));
    }
    void TearDown() override {
        // The controller goes first and pending events are run while both factories are still set.
        // The factories and the type model are shared by the whole process, so they are put back
        // for the next test.
        controller_.reset();
        docview_test::pump();
        docview::MuDocumentController::setAnnotationToolsFactory(nullptr);
        pages::setTextSelectViewFactory(nullptr);
        PostilTypeModel::shareInstance().setPostilType(0);
        DocViewTest::TearDown();
    }

    // Looked up afresh on each call. It gives null while page 0 has no view, or when its select
    // view is of another type.
    pages::MuTextSelectView* overlay() const {
        pages::MuPageView* page = controller_->pageViewWithNumber(0);
        return page ? dynamic_cast<pages::MuTextSelectView*>(page->textSelectView()) : nullptr;
    }
    annotations::NoteToolController* tools() { return annotations::noteToolController(*controller_); }

    // A left-button drag across the overlay, in its own coordinates.
    void drag(QPointF from, QPointF to) {
        QWidget* view = overlay();
        auto send = [view](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A first move at the press point comes before the real one, with the left button held.
        // Moves carry NoButton as their cause, and the release reports no buttons left down, as Qt
        // does for real input.
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Across both lines of the page, in the overlay's coordinates.
    void dragOverBothLines() {
        const auto& words = overlay()->words();
        // An ASSERT in a helper returns from the helper alone; the calling test goes on and meets
        // its own checks.
        ASSERT_EQ(words.size(), 2u);
        // Word rectangles are brought to overlay coordinates by the overlay's width over 612, so
        // an overlay 918 wide would give a factor of 1.5.
        const double scale = overlay()->width() / 612.0;
        const auto first = words.front().front().rect(), last = words.back().back().rect();
        // The drag starts one unit inside the left edge of the first word and ends one unit inside
        // the right edge of the last, both at mid-height, so each end lies within a word.
        drag(QPointF(first.x + 1, first.y + first.height / 2) * scale,
             QPointF(last.x + last.width - 1, last.y + last.height / 2) * scale);
    }
    std::string annotationFile() const { return readFile(controller_->manager()->filePath()); }

    std::unique_ptr<docview::MuDocumentController> controller_;
};

TEST_F(PostilDocument, AHighlightDragIsStoredOnceAndDrawnOnThePage) {
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeHighlight);
    dragOverBothLines();
    // Two lines make one record with two rectangles, not two records. The header count below
    // checks the same in the raw file text.
    ASSERT_EQ(controller_->underlines().at(0).size(), 1u);
    const auto record = controller_->underlines()[0][0];
    EXPECT_EQ(INIParserTool::rectsWithString(record->value("rect")).size(), 2u);
    EXPECT_EQ(count(annotationFile(), "[highlight]"), 1u);
    // The page list reaches the overlay through queued hand-overs.
    ASSERT_TRUE(docview_test::waitFor([&] { return overlay()->postilRects().size() == 1; }));
    EXPECT_EQ(overlay()->postilRects()[0], record);
}

TEST_F(PostilDocument, ANoteThroughTheEditorReadsBackWhole) {
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeNote);
    dragOverBothLines();
    ASSERT_NE(tools()->noteView(), nullptr);
    // QPointer turns null when the widget is destroyed, which is how the test can tell later that
    // OK really closed the editor.
    QPointer<annotations::MuNoteView> editor = tools()->noteView();
    // The 400 by 300 card is centred in the 800 by 900 given to openLocal(): (800 - 400) / 2 = 200
    // and (900 - 300) / 2 = 300.
    EXPECT_EQ(editor->mainViewFrame(), QRect(200, 300, 400, 300));
    EXPECT_TRUE(tools()->noteToolView()->isVisible());
    EXPECT_TRUE(tools()->noteColorView()->isVisible());
    // The empty note is in the file before anything is typed.
    EXPECT_EQ(count(annotationFile(), "[notepostil]"), 1u);

    std::string text;
    // Four lines in five hold separators, quotes and a section look-alike, and every fifth ends
    // like a key with a value. The loop overshoots and resize() cuts the text to exactly 20000
    // characters.
    for (int i = 0; text.size() < 20000; ++i)
        text += "line " + std::to_string(i) + (i % 5 ? " ; # \"q\" [notepostil]\n" : " id = 1\n");
    text.resize(20000);
    editor->detailView()->setPlainText(QString::fromStdString(text));
    editor->enterButtonClick();
    docview_test::pump();
    EXPECT_TRUE(editor.isNull());
    auto reloaded = INIParserTool::loadFileWithPath(controller_->manager()->filePath());
    // A single section shows that the "[notepostil]" pieces inside the text were not read as
    // headers.
    ASSERT_EQ(reloaded->sections().size(), 1u);
    EXPECT_EQ(reloaded->sections()[0]->value("postiltext"), text);
}

// The editor opens while the page is still handling the gesture that asked
// for it (the drag's release, the menu's choice); what the user types next
// must land in the editor, not on the page.
TEST_F(PostilDocument, TypingGoesIntoTheEditorJustOpened) {
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"note tool drag",
         [&] {
             PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeNote);
             dragOverBothLines();
         }},
        {"menu item",
         [&] {
             // With tool type 0 the note is asked for by the menu entry below, not by the drag.
             PostilTypeModel::shareInstance().setPostilType(0);
             dragOverBothLines();
             QMenu* menu = overlay()->menuForEvent(QPointF(5, 5));
             // The entries are found by their visible text. If neither label matches, nothing is
             // triggered and the editor check after open() fails.
             for (QAction* item : menu->actions())
                 if (item->menu() && item->text() == QStringLiteral("批注"))
                     for (QAction* sub : item->menu()->actions())
                         if (sub->text() == QStringLiteral("笔记"))
                             sub->trigger();
         }},
    };
    // QApplication::focusWidget() is null unless a window of the application is active, so
    // activation has to come before the typing.
    controller_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller_.get()));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        way.open();
        docview_test::pump();
        QPointer<annotations::MuNoteView> editor = tools()->noteView();
        ASSERT_FALSE(editor.isNull());
        QWidget* keyboard = QApplication::focusWidget();
        ASSERT_NE(keyboard, nullptr);
        // The keys go to whichever widget holds the focus. Sending them straight to detailView()
        // would pass even if the page had kept the keyboard.
        QTest::keyClicks(keyboard, "Hello note");
        EXPECT_EQ(editor->detailView()->toPlainText(), QStringLiteral("Hello note"));
        // Closing the editor lets the second way open its own. The empty note of the first way
        // stays on the page.
        editor->cancelButtonClick();
        docview_test::pump();
    }
}

// A note opened again from its badge shows its text with the caret after
// it, so what the user types goes on from there.
TEST_F(PostilDocument, TypingInAReopenedNoteGoesOnAfterItsText) {
    controller_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller_.get()));
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeNote);
    dragOverBothLines();
    docview_test::pump();
    ASSERT_NE(tools()->noteView(), nullptr);
    tools()->noteView()->detailView()->setPlainText("first\nsecond");
    tools()->noteView()->enterButtonClick();
    PostilTypeModel::shareInstance().setPostilType(0);
    // The badge appears some time after OK, and its list entry may exist before its button does,
    // so both are waited for before the click.
    ASSERT_TRUE(docview_test::waitFor([&] {
        return overlay()->noteButtons().size() == 1 && overlay()->noteButtons()[0].strokeButton();
    }));
    overlay()->noteButtons()[0].strokeButton()->click();
    docview_test::pump();
    QPointer<annotations::MuNoteView> editor = tools()->noteView();
    ASSERT_FALSE(editor.isNull());
    ASSERT_EQ(editor->detailView()->toPlainText(), QStringLiteral("first\nsecond"));
    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_NE(keyboard, nullptr);
    // Caret position decides the result: at the end the text becomes "first\nsecond line", at the
    // start it would be " linefirst\nsecond".
    QTest::keyClicks(keyboard, " line");
    EXPECT_EQ(editor->detailView()->toPlainText(), QStringLiteral("first\nsecond line"));
}

TEST_F(PostilDocument, ClosingTheEditorStoresNothing) {
    PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeNote);
    dragOverBothLines();
    QPointer<annotations::MuNoteView> editor = tools()->noteView();
    ASSERT_FALSE(editor.isNull());
    // Taken after the drag, so it already holds the empty note. Comparing the whole file catches
    // any rewrite, not just a changed text.
    const std::string before = annotationFile();
    editor->detailView()->setPlainText("typed but closed");
    editor->cancelButtonClick();
    docview_test::pump();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(annotationFile(), before);
    EXPECT_EQ(controller_->underlines()[0][0]->value("postiltext"), "");
}

TEST_F(PostilDocument, AShapeFromTheMenuThenATabSwitch) {
    controller_->entryCircleModelPageView(controller_->pageViewWithNumber(0));
    EXPECT_TRUE(tools()->noteToolView()->isVisible());
    EXPECT_TRUE(tools()->noteShapeView()->isVisible());
    // This call plays the tab switch: it clears the tool type and hides the palettes that entering
    // the circle tool had opened.
    controller_->exitNoteModel();
    EXPECT_EQ(PostilTypeModel::shareInstance().postilType(), 0u);
    EXPECT_FALSE(tools()->noteShapeView()->isVisible());
    EXPECT_FALSE(tools()->noteColorView()->isVisible());
    // The strip stays open.
    EXPECT_TRUE(tools()->noteToolView()->isVisible());
}

}  // namespace
