/*
 * Checks the note editor card through the widget itself: its geometry and painted pixels, what the
 * OK and close buttons report, where keys, clicks and wheel turns end up, and when the scroll bar
 * is on. Layout and painting tests build a bare editor. Tests of interaction build an
 * EditorOnPage, which lays the editor over a page that counts events and records both callbacks.
 * Each such test drives the buttons, the text view or the whole view, then compares the recorded
 * reports and counts with what the user's action should have caused.
 */
#include "annotations/label.h"
#include "annotations/mu_note_view.h"
#include "ui_test_helpers.h"
#include "widgets/klv_button.h"

#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace annotations;
using ui_test::click;
using ui_test::near;
using ui_test::pump;

namespace {

// Counts the pointer and wheel events that reach it.
class PageStandIn : public QWidget {
public:
    using QWidget::QWidget;
    // The page is the editor's sibling, so these counters rise only when the page itself is the
    // widget hit, not when the editor merely ignores an event and it goes up to the view.
    int presses = 0, wheels = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

// A document view with a page beneath an editor that covers all of it.
struct EditorOnPage {
    // The view owns the page and the editor as child widgets, so the two raw pointers stay valid
    // for the life of this struct and are not deleted by hand.
    QWidget view;
    PageStandIn* page;
    MuNoteView* editor;
    std::vector<std::pair<QString, QString>> oks;
    int cancels = 0;

    EditorOnPage() {
        view.resize(800, 600);
        page = new PageStandIn(&view);
        page->setGeometry(view.rect());
        // Made after the page on purpose: siblings stack in the order of their creation, so the
        // editor lies on top.
        editor = new MuNoteView(view.rect(), QRect(200, 150, 400, 300), &view);
        // Both blocks capture this, so they may only run while the struct exists.
        editor->setEnterButtonClick([this](const QString& text, const QString& color) { oks.emplace_back(text, color); });
        editor->setCancelButtonClick([this] { ++cancels; });
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }

    // A wheel turn where the pointer is, delivered as Qt delivers it: to
    // the widget under the pointer, then up its parents while ignored.
    void wheelAt(QPoint at) {
        QWidget* target = view.childAt(at);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(&view, at);
        // An angle delta of -120 is one notch of a common wheel, turned towards the user.
        QWheelEvent wheel(local, view.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }
};

}  // namespace

TEST(MuNoteView, CardLayout) {
    MuNoteView editor(QRect(0, 0, 800, 600));
    // Without a given frame the 400 by 300 card is centred: (800 - 400) / 2 = 200 and (600 - 300)
    // / 2 = 150.
    EXPECT_EQ(editor.mainView()->geometry(), QRect(200, 150, 400, 300));
    EXPECT_EQ(editor.mainViewFrame(), QRect(200, 150, 400, 300));
    EXPECT_EQ(editor.titileBackView()->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(editor.titleLB()->text(), QStringLiteral("笔记"));
    EXPECT_EQ(editor.titleLB()->x(), 20);
    EXPECT_EQ(editor.titleLB()->textColor(), QColor(Qt::white));
    // Both buttons end 10 short of the card's right edge: 365 + 25 = 390 of 400.
    EXPECT_EQ(editor.cancelButton()->geometry(), QRect(365, 8, 25, 25));
    EXPECT_EQ(editor.detailView()->geometry(), QRect(20, 60, 360, 170));
    EXPECT_EQ(editor.detailView()->font().pixelSize(), 15);
    EXPECT_FALSE(editor.detailView()->tabChangesFocus());
    EXPECT_EQ(editor.enterButton()->geometry(), QRect(365, 262, 25, 25));
    EXPECT_EQ(editor.colorStr(), QStringLiteral("#98F5FF"));

    // A given card frame is kept as it is.
    MuNoteView placed(QRect(0, 0, 800, 600), QRect(10, 20, 400, 300));
    EXPECT_EQ(placed.mainView()->geometry(), QRect(10, 20, 400, 300));
}

TEST(MuNoteView, CardTitleBarAndTransparentSurround) {
    MuNoteView editor(QRect(0, 0, 600, 500));
    const QImage shot = ui_test::paintAlone(&editor);
    ui_test::saveShot(&editor, "note_editor");
    // Centred again: (600 - 400) / 2 = 100 and (500 - 300) / 2 = 100.
    const QPoint card(100, 100);  // the card's top left
    EXPECT_EQ(qAlpha(shot.pixel(50, 50)), 0) << "around the card";
    EXPECT_EQ(qAlpha(shot.pixel(599, 499)), 0);
    EXPECT_TRUE(near(shot.pixel(card + QPoint(200, 20)), QColor(0x99, 0x99, 0x99)));
    // The samples avoid the text area, which covers y 60 to 229: 45 lies between it and the title
    // bar, 240 just below it, 250 on the dividing line and 280 beneath that line.
    EXPECT_TRUE(near(shot.pixel(card + QPoint(10, 45)), QColor(0xFF, 0xF3, 0xC5)));
    EXPECT_TRUE(near(shot.pixel(card + QPoint(200, 240)), QColor(0xFF, 0xF3, 0xC5)));
    EXPECT_TRUE(near(shot.pixel(card + QPoint(200, 250)), QColor(0xCC, 0xCC, 0xCC)));
    EXPECT_TRUE(near(shot.pixel(card + QPoint(200, 280)), QColor(0xFF, 0xF3, 0xC5)));
    // The bottom corners are rounded: the very corner stays clear.
    EXPECT_LT(qAlpha(shot.pixel(card + QPoint(0, 299))), 128);
    // The title is white on the bar.
    bool white = false;
    // Where the glyph strokes fall depends on the font, so a region is searched for one nearly
    // white pixel instead of testing a fixed point.
    for (int x = 20; x < 50 && !white; ++x)
        for (int y = 12; y < 28 && !white; ++y)
            white = near(shot.pixel(card + QPoint(x, y)), Qt::white, 40);
    EXPECT_TRUE(white);
}

TEST(MuNoteView, OkReportsTheTextVerbatimAndStays) {
    const QString texts[] = {QString(), QStringLiteral("x"), QStringLiteral("  line one\n\tline \"two\" 'é' ; DROP\n")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EditorOnPage page;
        page.editor->setDetailString(text);
        click(page.editor->enterButton());
        pump();
        ASSERT_EQ(page.oks.size(), 1u);
        EXPECT_EQ(page.oks[0], std::make_pair(text.isNull() ? QStringLiteral("") : text, QStringLiteral("#98F5FF")));
        // QString treats a null and an empty string as equal, so the comparison above cannot tell
        // them apart; this check does.
        EXPECT_FALSE(page.oks[0].first.isNull());
        EXPECT_TRUE(page.editor->isVisible());
        EXPECT_EQ(page.cancels, 0);
    }
}

TEST(MuNoteView, CloseReportsOnlyTheCloseBlock) {
    EditorOnPage page;
    page.editor->setDetailString(QStringLiteral("kept by nobody"));
    click(page.editor->cancelButton());
    pump();
    EXPECT_EQ(page.cancels, 1);
    EXPECT_TRUE(page.oks.empty());

    // Without blocks nothing happens.
    MuNoteView bare(QRect(0, 0, 500, 400));
    // The handlers are called directly with no block set; reaching the end of the test is the
    // check.
    bare.enterButtonClick();
    bare.cancelButtonClick();
}

TEST(MuNoteView, ReturnAndTabGoIntoTheText) {
    EditorOnPage page;
    QTextEdit* text = page.editor->detailView();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("ab"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Tab);
    QTest::keyClicks(text, QStringLiteral("c"));
    // Return must add a newline rather than press OK, and Tab a tab character rather than move the
    // focus.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab\n\tc"));
    EXPECT_TRUE(text->hasFocus());
    EXPECT_TRUE(page.oks.empty());
    EXPECT_EQ(page.cancels, 0);
}

TEST(MuNoteView, ClicksAndWheelAroundAndOnTheCardAreSwallowed) {
    EditorOnPage page;
    // The card covers x 200 to 599 and y 150 to 449. The first two points lie well outside it, the
    // third is on the title bar and the last, at y = 450, is directly below the bottom edge.
    const QPoint places[] = {QPoint(50, 50), QPoint(790, 590), QPoint(250, 160), QPoint(210, 470 - 20)};
    for (QPoint at : places) {
        SCOPED_TRACE(at.x());
        click(&page.view, at);
        page.wheelAt(at);
        // A drag over the title bar does not move the card either.
        ui_test::pressAndRelease(&page.view, QPoint(300, 165), at);
    }
    pump();
    EXPECT_EQ(page.page->presses, 0);
    EXPECT_EQ(page.page->wheels, 0);
    EXPECT_EQ(page.editor->mainView()->geometry(), QRect(200, 150, 400, 300));
    EXPECT_TRUE(page.oks.empty());
    EXPECT_EQ(page.cancels, 0);
}

TEST(MuNoteView, TheScrollerShowsWhileTheTextIsTallerThanTheArea) {
    EditorOnPage page;
    QTextEdit* text = page.editor->detailView();
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    page.editor->setDetailString(QStringLiteral("short"));
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    page.editor->setDetailString(lines.join(QLatin1Char('\n')));
    // Checked without pump(): setDetailString() has to settle the policy before it returns.
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    pump();
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A value above 0 shows that there really was something to scroll and that the position was
    // kept.
    EXPECT_GT(text->verticalScrollBar()->value(), 0);

    // Cut back to one line, the text fits again and the scroller goes.
    text->setPlainText(QStringLiteral("one line"));
    pump();
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // An editor made without a card frame never hides it again.
    MuNoteView plain(QRect(0, 0, 800, 600));
    plain.setDetailString(lines.join(QLatin1Char('\n')));
    plain.detailView()->setPlainText(QStringLiteral("x"));
    pump();
    EXPECT_EQ(plain.detailView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(MuNoteView, TheColourHandlerReportsTheFirstColour) {
    MuNoteView editor(QRect(0, 0, 800, 600));
    // Optional, so that a handler that was never called differs from one that reported an empty
    // text.
    std::optional<QString> reported;
    editor.setColorButtonsClick([&](const QString& c) { reported = c; });
    editor.colorButtonsClick(nullptr);
    EXPECT_EQ(reported, QStringLiteral("#98F5FF"));
}
