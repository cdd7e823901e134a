// What the selection overlay paints, read back from grab(): the record kinds
// at their places, overlapping lines without gaps, the arrow head, shapes in
// progress, note badges and their clicks, bad records, and repaints only
// when the records really change.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_page_view.h"
#include "engine/pages/mu_text_select_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/screen_scale.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/engine/pages/text_select_test_support.h"
#include "tests/support/test_support.h"
#include "widgets/image_names.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace pages;
using namespace select_test;
using page_test::rgbAt;

namespace {

// The overlay over a white ground, as a page shows it.
class Host {
public:
    // The ratio of view size to page size sets the drawing scale: a 200 by 100 page in a 400 by
    // 200 view is drawn at 2. The white, filled ground lets the tests take any pixel that is not
    // white as painted by the overlay.
    Host(WordLines words, QSizeF pageSize, QSize viewSize) {
        QPalette palette = host_.palette();
        palette.setColor(QPalette::Window, Qt::white);
        host_.setPalette(palette);
        host_.setAutoFillBackground(true);
        host_.resize(viewSize);
        // The parent widget owns the view. host_ is declared last and so destroyed first, which
        // deletes the view while the delegate it points to still exists.
        view = new MuTextSelectView(std::move(words), pageSize, &host_);
        view->resize(viewSize);
        view->setDelegate(&delegate);
    }
    // grab() renders the widget without a window on screen; the fixed RGB format makes pixels
    // comparable as 0xRRGGBB.
    QImage shot() { return host_.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QWidget& host() { return host_; }

    MuTextSelectView* view;
    RecordingDelegate delegate;

private:
    QWidget host_;
};

// Rows of the image in which some pixel of the x range is not white.
std::vector<int> markedRows(const QImage& image, int x0, int x1) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            if (rgbAt(image, x, y) != 0xFFFFFFu) {
                rows.push_back(y);
                // One marked pixel is enough, so a row is listed once and the rows come out in
                // ascending order.
                break;
            }
        }
    }
    return rows;
}

bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rgbAt(image, x, y) != 0xFFFFFFu)
                return false;
    return true;
}

class Drawing : public ::testing::Test {
protected:
    // The tool choice lives in a shared model, so it is reset before and after each test to keep
    // one test's tool from reaching the next.
    void SetUp() override { resetToolModel(); }
    void TearDown() override { resetToolModel(); }
};

// Page 200 × 100 at scale 2: page row y covers image rows 2y and 2y + 1.
TEST_F(Drawing, TextKindsSitWhereTheirLinesSay) {
    // The rectangle covers y 10 to 20. The underline at y 19 fills rows 38 and 39, the strikeout
    // at y 15 rows 30 and 31, and the squiggly line from y 18 to 20 rows 36 to 39.
    struct Case {
        const char* kind;
        std::vector<int> rows;  // image rows touched, in order
    } cases[] = {
        {"underline", {38, 39}},              // y + h - 1, 1 high
        {"strikeout", {30, 31}},              // y + h / 2
        {"squiggly", {36, 37, 38, 39}},  // around y + h - 1, a point up and down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Host host({}, QSizeF(200, 100), QSize(400, 200));
        host.view->updateTextSelectViewWithRects(
            {record(c.kind, {{"id", "1"}, {"rect", "10 10 100 10"}, {"color", "#FF0000"}, {"opacity", "1"}})});
        const QImage image = host.shot();
        EXPECT_EQ(markedRows(image, 0, 400), c.rows);
        // A wave has no solid colour at a fixed pixel of its top row, so only the straight lines
        // are checked for the exact colour.
        if (std::string(c.kind) != "squiggly")
            EXPECT_EQ(rgbAt(image, 100, c.rows[0]), 0xFF0000u);
        // From x 10 to 110, nothing outside.
        EXPECT_EQ(rgbAt(image, 19, c.rows[0]), 0xFFFFFFu);
        // The right end at x 110 is image column 220, so 221 has to be white.
        EXPECT_EQ(rgbAt(image, 221, c.rows[0]), 0xFFFFFFu);
    }
}

TEST_F(Drawing, OverlappingHighlightLinesShowNoGapAndNoDoubleTint) {
    Host host({}, QSizeF(200, 100), QSize(400, 200));
    // Each line grows a point up and down: the two overlap from y 19 to 21.
    host.view->updateTextSelectViewWithRects({record(
        "highlight", {{"id", "1"}, {"rect", "10 10 100 10 | 10 20 100 10"}, {"color", "#0000FF"}, {"opacity", "0.5"}})});
    const QImage image = host.shot();
    const unsigned single = rgbAt(image, 100, 24);  // y 12: one line only
    // Blue at half opacity over white leaves red at about 127 and blue at 255.
    EXPECT_NEAR(int(qRed(single)), 127, 2);
    EXPECT_EQ(qBlue(single), 255);
    // If the two lines were tinted one after the other, red would drop to about 64 here.
    EXPECT_EQ(rgbAt(image, 100, 40), single);  // y 20: both lines
    EXPECT_EQ(rgbAt(image, 100, 60), single);  // y 30
    // Grown by a point, the lines together cover y 9 to 31, which is image rows 18 to 61.
    EXPECT_EQ(markedRows(image, 0, 400).front(), 18);
    EXPECT_EQ(markedRows(image, 0, 400).back(), 61);
}

// The view has the page's size, so points and pixels agree. The shaft is 90 points long and the
// full head of 20 is used, which puts the tip at 80 - 20 = 60.
TEST_F(Drawing, UpwardArrowHasItsTipTwentyPointsBeyondTheEndAndIgnoresOpacity) {
    Host host({}, QSizeF(200, 200), QSize(200, 200));
    host.view->updateTextSelectViewWithRects({record(
        "arrowLinePostil",
        {{"id", "1"}, {"points", "100 170 | 100 80"}, {"color", "#00FF00"}, {"opacity", "0.1"}, {"width", "2"}})});
    const QImage image = host.shot();
    EXPECT_EQ(rgbAt(image, 100, 120), 0x00FF00u);  // the shaft, opaque
    EXPECT_EQ(rgbAt(image, 100, 62), 0x00FF00u);   // near the tip at y 60
    EXPECT_EQ(rgbAt(image, 100, 57), 0xFFFFFFu);   // beyond it
    EXPECT_EQ(rgbAt(image, 93, 77), 0x00FF00u);    // the head is 20 wide at its base
    // At y 77 the head is 17 of its 20 points below the tip and so reaches about 8.5 to each side,
    // from 91.5 to 108.5: 93 is inside, 88 is not.
    EXPECT_EQ(rgbAt(image, 88, 77), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(image, 100, 85), 0x00FF00u);
    EXPECT_EQ(rgbAt(image, 93, 83), 0xFFFFFFu);    // no head below the end point
}

// The head is a third of the line's length but at most 20, and as wide at its base as it is long.
// A length of 90 would give 30 and is held at 20; a length of 30 gives 10, so 5 to each side. The
// points come in the order right of the direction, left of it, tip. A line without length has no
// direction and gets no head.
TEST_F(Drawing, ArrowHeadGeometry) {
    struct Case {
        const char* name;
        QPointF start, end;
        std::vector<QPointF> head;
    } cases[] = {
        {"straight up, long", {100, 170}, {100, 80}, {{110, 80}, {90, 80}, {100, 60}}},
        {"to the right, short: a third of the length", {0, 10}, {30, 10}, {{30, 15}, {30, 5}, {40, 10}}},
        {"no length", {5, 5}, {5, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QPointF> head = MuTextSelectView::pointsFromStartPoint(c.start, c.end);
        ASSERT_EQ(head.size(), c.head.size());
        for (std::size_t i = 0; i < head.size(); ++i) {
            EXPECT_NEAR(head[i].x(), c.head[i].x(), 1e-9);
            EXPECT_NEAR(head[i].y(), c.head[i].y(), 1e-9);
        }
    }
}

TEST_F(Drawing, BadRecordsDrawNothing) {
    struct Case {
        const char* name;
        std::string kind;
        annotation_file::INISectionModel::Dictionary values;
    } cases[] = {
        {"unknown kind", "blob", {{"rect", "10 10 50 50"}, {"color", "#FF0000"}, {"opacity", "1"}}},
        {"arrow with three points", "arrowLinePostil", {{"points", "10 10 | 50 50 | 90 10"}, {"color", "#FF0000"}}},
        {"arrow with one point", "arrowLinePostil", {{"points", "10 10"}, {"color", "#FF0000"}}},
        {"rectangle without a rectangle", "rectpostil", {{"rect", ""}, {"color", "#FF0000"}, {"opacity", "1"}}},
        {"squiggly of no width", "squiggly", {{"rect", "10 10 0 10"}, {"color", "#FF0000"}, {"opacity", "1"}}},
        {"colour that is not one", "highlight", {{"rect", "10 10 50 10"}, {"color", "red"}, {"opacity", "1"}}},
        {"opacity that is not a number", "highlight", {{"rect", "10 10 50 10"}, {"color", "#FF0000"}, {"opacity", "nan"}}},
        {"note without rectangles", "notepostil", {{"rect", "garbage"}}},
    };
    // The image registry is shared by the whole process, so the entry is set here and does not
    // depend on which test ran before.
    widgets::registerImage("notepostil.png", QImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host({}, QSizeF(200, 100), QSize(200, 100));
        auto r = record(c.kind, c.values);
        // Written again after record() so that the colour is exactly what the table says, and
        // empty for the note, which lists none.
        r->setValue("color", c.values.count("color") ? c.values.at("color") : "");
        host.view->updateTextSelectViewWithRects({r});
        EXPECT_TRUE(allWhite(host.shot()));
        // The unreadable note must leave no badge button behind either, not just no paint.
        EXPECT_TRUE(host.view->noteButtons().empty());
        // Still a page: presses and menus work.
        Pointer pointer(host.view, 1, 1);
        pointer.press({20, 20});
        pointer.release({20, 20});
        // A record that cannot be drawn must not take the rest of the overlay down with it.
        EXPECT_NE(host.view->menuForEvent({20, 20}), nullptr);
    }
    // A width read from a damaged file ends all the same.
    Host host({}, QSizeF(200, 100), QSize(200, 100));
    // Stepping a wave over a width of 1e30 would not finish in practice, so the return of shot()
    // is part of the check, along with something being drawn.
    host.view->updateTextSelectViewWithRects(
        {record("squiggly", {{"rect", "10 10 1e30 10"}, {"color", "#FF0000"}, {"opacity", "1"}})});
    EXPECT_FALSE(allWhite(host.shot()));
}

// Lines and pen strokes without a colour fall back to #FF6565, while a highlight without one is
// not drawn at all.
TEST_F(Drawing, EmptyColoursTakeTheKindsDefaults) {
    struct Case {
        const char* kind;
        const char* values;
        bool drawn;
    } cases[] = {
        {"straightLinePostil", "10 50 | 190 50", true},
        {"penpostil", "10 50 | 190 50", true},
        {"highlight", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Host host({}, QSizeF(200, 100), QSize(200, 100));
        // One set of values serves all three kinds: the line kinds use the points, the highlight
        // the rectangle. Full opacity makes the colour on screen exact.
        auto r = record(c.kind, {{"points", c.values}, {"rect", "10 45 180 10"}, {"width", "3"}, {"opacity", "1"}});
        r->setValue("color", "");
        host.view->updateTextSelectViewWithRects({r});
        const QImage image = host.shot();
        // This pixel lies on the line at y 50 and also inside the rectangle from y 45 to 55, so it
        // can answer for each kind.
        EXPECT_EQ(rgbAt(image, 100, 50), c.drawn ? 0xFF6565u : 0xFFFFFFu);
    }
}

TEST_F(Drawing, ShapeInProgressShowsUntilRelease) {
    Host host({}, QSizeF(200, 100), QSize(200, 100));
    // The view is not told about the tool directly; it takes it from the shared model, so the
    // model has to be set before the press.
    annotations::PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypeRect);
    annotations::PostilTypeModel::shareInstance().setShapeLineWidthStr("2");
    Pointer pointer(host.view, 1, 1);
    pointer.press({20, 20});
    pointer.drag({20, 20});
    pointer.drag({80, 60});
    QImage image = host.shot();
    EXPECT_EQ(rgbAt(image, 50, 20), 0xFF6630u);  // top edge
    EXPECT_EQ(rgbAt(image, 50, 40), 0xFFFFFFu);  // not filled
    pointer.release({80, 60});
    // The delegate gets x, y, width and height, not two corners: 80 - 20 = 60 and 60 - 20 = 40.
    EXPECT_EQ(host.delegate.calls.front(), "rect 20 20 60 40");
    EXPECT_TRUE(allWhite(host.shot()));  // drawn again once the record comes back

    annotations::PostilTypeModel::shareInstance().setPostilType(annotations::PostilTypePen);
    // The pen has a width setting of its own, separate from the one set for shapes above.
    annotations::PostilTypeModel::shareInstance().setStrokesWidthStr("2");
    pointer.press({20, 20});
    pointer.drag({20, 20});
    pointer.drag({80, 20});
    image = host.shot();
    EXPECT_EQ(rgbAt(image, 50, 20), 0xFF6630u);
    pointer.release({80, 20});
    // As with the rectangle, the view drops the stroke on release and keeps no copy of its own.
    EXPECT_TRUE(allWhite(host.shot()));
}

TEST_F(Drawing, SelectionIsFilledInTheSelectionColour) {
    // The words cover x 10 to 30 and 40 to 60 on one line, which leaves a gap around x 35 to look
    // into.
    Host host({{word("a", 10, 10, 20, 10), word("b", 40, 10, 20, 10)}}, QSizeF(200, 100), QSize(200, 100));
    Pointer pointer(host.view, 1, 1);
    // The drag starts left of the first word and ends right of the last, so both words are taken
    // whole.
    pointer.press({5, 15});
    pointer.drag({5, 15});
    pointer.drag({65, 15});
    pointer.release({65, 15});
    const QImage image = host.shot();
    const unsigned fill = rgbAt(image, 35, 15);  // between the words: one rectangle per line
    EXPECT_EQ(rgbAt(image, 15, 15), fill);
    // The selection colour has a blue of 172; at half strength over white it comes out as the mean
    // of 172 and 255.
    EXPECT_NEAR(int(qBlue(fill)), (172 + 255) / 2, 2);
    EXPECT_EQ(rgbAt(image, 35, 25), 0xFFFFFFu);
}

TEST_F(Drawing, NoteBadgesSitAboveTheNoteAndOpenIt) {
    QImage badge(20, 20, QImage::Format_RGB32);
    badge.fill(QColor(255, 0, 255));
    widgets::registerImage("notepostil.png", badge);
    Host host({}, QSizeF(200, 100), QSize(400, 200));
    host.host().show();
    // The note has two rectangles, and the first one, at 50, 60, places the badge.
    const SectionModel first = record("notepostil", {{"id", "n1"}, {"rect", "50 60 40 10 | 50 71 40 10"}});
    const SectionModel second = record("notepostil", {{"id", "n2"}, {"rect", "150 30 20 10"}});
    // The highlight between the notes shows that tags count the notes alone: the second note gets
    // tag 1 although it is the third record.
    host.view->updateTextSelectViewWithRects(
        {first, record("highlight", {{"id", "h"}, {"rect", "1 1 5 5"}}), second});
    const auto& buttons = host.view->noteButtons();
    ASSERT_EQ(buttons.size(), 2u);
    StrokeButton* button = buttons[0].strokeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(80, 80, 40, 40));  // ((x - 10) · 2, (y - 20) · 2), 20 · 2
    EXPECT_EQ(button->cornerRadius(), 0);
    EXPECT_EQ(button->tag(), 0);
    EXPECT_EQ(buttons[1].strokeButton()->tag(), 1);
    EXPECT_EQ(buttons[1].sectionModel(), second);
    EXPECT_EQ(buttons[1].strokeButton()->geometry(), QRect(280, 20, 40, 40));
    // The image keeps its size: never scaled up.
    const QImage image = host.shot();
    // The 20 pixel image sits in the middle of the 40 pixel button, from 90 to 110, so 100, 100
    // shows it and 85, 85 shows the ground.
    EXPECT_EQ(rgbAt(image, 100, 100), 0xFF00FFu);
    EXPECT_EQ(rgbAt(image, 85, 85), 0xFFFFFFu);

    // A click opens the note; the controller hands new records back from
    // inside the click, which replaces the badges under the clicking one.
    const SectionModel changed = record("notepostil", {{"id", "n3"}, {"rect", "50 60 40 10"}});
    // The hook runs while the click is still being handled, so the view must not destroy the
    // clicked button at once.
    host.delegate.afterOpen = [&] { host.view->updateTextSelectViewWithRects({changed}); };
    button->click();
    EXPECT_EQ(host.delegate.calls, QStringList{"open n1"});
    EXPECT_EQ(host.delegate.clicked, first);
    // The old button still exists here, since its deletion is only queued. The QPointer turns null
    // once it is gone, which makes the deletion visible without touching freed memory.
    QPointer<StrokeButton> old = button;
    // No event loop is running, so the queued deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_EQ(host.view->noteButtons().size(), 1u);
    EXPECT_EQ(host.view->noteButtons()[0].sectionModel(), changed);

    // A tag past the list opens nothing; a resize moves the badges.
    host.delegate.afterOpen = nullptr;
    host.delegate.calls.clear();
    StrokeButton stray;
    // Only one note is left, so a tag of 5 is out of range and must be ignored.
    stray.setTag(5);
    host.view->notepostilClick(&stray);
    EXPECT_TRUE(host.delegate.calls.isEmpty());
    host.view->resize(200, 100);
    // At 200 by 100 the scale is 1, so the badge sits at 50 - 10, 60 - 20 and is 20 wide.
    EXPECT_EQ(host.view->noteButtons()[0].strokeButton()->geometry(), QRect(40, 40, 20, 20));
    // Takes the magenta badge out again, since the registry outlives this test.
    widgets::registerImage("notepostil.png", QImage());
}

class CountingView : public MuTextSelectView {
public:
    using MuTextSelectView::MuTextSelectView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Counts, then passes the event on, so the view paints as usual.
        ++paints;
        MuTextSelectView::paintEvent(event);
    }
};

TEST_F(Drawing, TheSameIdsAgainCauseNoRepaint) {
    CountingView view({}, QSizeF(200, 100));
    view.resize(200, 100);
    // A hidden widget gets no paint events, so without this the zero count below would prove
    // nothing.
    view.show();
    auto rec = [](const char* id) { return record("highlight", {{"id", id}, {"rect", "10 10 50 10"}}); };
    const SectionModels first{rec("1"), rec("2")};
    view.updateTextSelectViewWithRects(first);
    QCoreApplication::processEvents();
    // Reset after the events have run, so that paints caused by showing the view and by the first
    // records are not counted.
    view.paints = 0;

    view.updateTextSelectViewWithRects({rec("1"), rec("2")});  // other objects, same ids
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paints, 0);
    // The view keeps the records it already had and does not swap in the new objects with equal
    // ids.
    EXPECT_EQ(view.postilRects(), first);

    // One id differs, and that is enough for the whole list to be taken over and painted.
    const SectionModels changed{first[0], rec("3")};
    view.updateTextSelectViewWithRects(changed);
    QCoreApplication::processEvents();
    EXPECT_GT(view.paints, 0);
    EXPECT_EQ(view.postilRects(), changed);

    // A record handed in alone joins once.
    view.updateTextSelectViewWithSectionModel(changed[1]);
    // The record is already in the list, so handing it in again adds nothing.
    EXPECT_EQ(view.postilRects(), changed);
    const SectionModel pasted = rec("4");
    view.updateTextSelectViewWithSectionModel(pasted);
    EXPECT_EQ(view.postilRects().size(), 3u);
    // A record handed in alone also becomes the selected one.
    EXPECT_EQ(view.selectSectionModel(), pasted);
}

TEST_F(Drawing, OpacityReadsTheSameUnderACommaLocale) {
    // setlocale() returns null when the locale is not installed, and the test is skipped. Under
    // it, C number parsing would stop at the point and read "0.5" as 0 and "4.5" as 4.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale to check against";
    Host host({}, QSizeF(200, 100), QSize(200, 100));
    host.view->updateTextSelectViewWithRects(
        {record("highlight", {{"id", "1"}, {"rect", "10 10 100 10"}, {"color", "#0000FF"}, {"opacity", "0.5"}}),
         record("rectpostil", {{"id", "2"}, {"rect", "20 50 100 30"}, {"color", "#0000FF"}, {"opacity", "1"},
                               {"width", "4.5"}})});
    const QImage image = host.shot();
    // The picture is already taken, so the process-wide locale goes back before the checks and
    // cannot leak into later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_NEAR(int(qRed(rgbAt(image, 50, 15))), 127, 2);
    EXPECT_EQ(qBlue(rgbAt(image, 50, 15)), 255);
    // 4.5 wide, not 4: the edge at y 50 covers 47.75 to 52.25.
    EXPECT_EQ(rgbAt(image, 60, 51), 0x0000FFu);
    // The edge covers a quarter of row 52, so the pixel is a blend: not white, but not full blue
    // either. At a width of 4 the edge would end at 52 and leave this row white.
    EXPECT_NE(rgbAt(image, 60, 52), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(image, 60, 53), 0xFFFFFFu);
}

// Every kind over a rendered page, as a user sees it. With READER_SHOT_DIR
// set the picture is kept there for a look.
TEST(DrawingOverPage, EveryKindOverARenderedPageLeavesTheTextReadable) {
    startMuPDF();
    // With a screen scale of 1, the page scale of 2 alone turns points into image pixels.
    setScreenScale(1.0f);
    resetToolModel();
    QImage badge(20, 20, QImage::Format_ARGB32);
    badge.fill(Qt::transparent);
    {
        // The painter sits in its own block so that it has finished with the image before the
        // image is registered.
        QPainter p(&badge);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor("#F5A623"));
        p.setPen(QPen(QColor("#8A5A00"), 1.5));
        p.drawRoundedRect(QRectF(2, 2, 16, 16), 3, 3);
    }
    widgets::registerImage("notepostil.png", badge);
    test_support::TempDir dir;
    page_test::TestPdfPage page;
    page.width = 400;
    page.height = 300;
    // PDF text positions count from the bottom, so on a page 300 high the baselines lie at y 30,
    // 60, 90, 120 and 170 in the overlay's space.
    page.content = "0 0 0 rg\n" + page_test::pdfText(20, 270, 14, "Highlighted line of text") +
                   page_test::pdfText(20, 240, 14, "Underlined words here") +
                   page_test::pdfText(20, 210, 14, "Struck out sentence") +
                   page_test::pdfText(20, 180, 14, "Squiggly words below") +
                   page_test::pdfText(20, 130, 14, "A note sits on this line");
    const std::string path = dir.file("kinds.pdf");
    ASSERT_TRUE(page_test::writeTestPdf(path, {page}));
    auto ref = MuDocRef::create(path);
    ASSERT_TRUE(ref);
    // Installed before the page view is built, so that the view gets a MuTextSelectView as its
    // overlay; the factory is cleared again at the end.
    MuTextSelectView::install();
    {
        MuPageView view(QRect(0, 0, 800, 600), ref, 0, nullptr);
        view.loadPageWithSize(QSizeF(400, 300));
        view.reSizeImageWithSize(QSizeF(400, 300), QRectF(0, 0, 800, 600), 2.0);
        page_test::settle();
        auto* overlay = dynamic_cast<MuTextSelectView*>(view.textSelectView());
        ASSERT_NE(overlay, nullptr);
        // One line of words for each text row above; lineRect() below relies on these five
        // indexes.
        ASSERT_EQ(overlay->words().size(), 5u);
        auto lineRect = [&](std::size_t i) {
            const auto& line = overlay->words()[i];
            // The null rectangle adds nothing to a union, so the result is exactly the extent of
            // the line's words.
            WordRect u = WordRect::null();
            for (const MuWord& w : line)
                u = unionRect(u, w.rect());
            return rectText(QRectF(u.x, u.y, u.width, u.height)).toStdString();
        };
        overlay->updateTextSelectViewWithRects({
            record("highlight", {{"id", "1"}, {"rect", lineRect(0)}, {"color", "#FFFF60"}, {"opacity", "0.5"}}),
            record("underline", {{"id", "2"}, {"rect", lineRect(1)}, {"color", "#FF6565"}, {"opacity", "1"}}),
            record("strikeout", {{"id", "3"}, {"rect", lineRect(2)}, {"color", "#FF6565"}, {"opacity", "1"}}),
            record("squiggly", {{"id", "4"}, {"rect", lineRect(3)}, {"color", "#FF6565"}, {"opacity", "1"}}),
            record("notepostil", {{"id", "5"}, {"rect", lineRect(4)}, {"color", "#98F5FF"}, {"opacity", "0.5"}}),
            record("rectpostil",
                   {{"id", "6"}, {"rect", "230 20 80 50"}, {"color", "#FF6630"}, {"opacity", "1"}, {"width", "2"}}),
            record("circlepostil",
                   {{"id", "7"}, {"rect", "230 90 80 50"}, {"color", "#3366FF"}, {"opacity", "0.8"}, {"width", "2"}}),
            record("straightLinePostil",
                   {{"id", "8"}, {"points", "30 200 | 180 260"}, {"color", "#33AA33"}, {"opacity", "1"}, {"width", "2"}}),
            record("arrowLinePostil",
                   {{"id", "9"}, {"points", "340 280 | 340 190"}, {"color", "#FF6565"}, {"opacity", "1"}, {"width", "2"}}),
            record("penpostil", {{"id", "10"},
                                 {"points", "200 200 | 210 230 | 225 215 | 240 250 | 260 220"},
                                 {"color", "#AA33CC"},
                                 {"opacity", "1"},
                                 {"width", "3"}}),
        });
        view.resize(800, 600);
        view.show();
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const char* out = std::getenv("READER_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(out) + "/overlay-kinds.png");
        EXPECT_EQ(overlay->noteButtons().size(), 1u);
        // The page's text still shows dark under the translucent highlight.
        const QRectF first(overlay->words()[0].front().rect().x, overlay->words()[0].front().rect().y,
                           overlay->words()[0].front().rect().width, overlay->words()[0].front().rect().height);
        int dark = 0;
        // Page points times the scale of 2 give image pixels; only the first word's box is
        // searched.
        for (int x = int(first.left() * 2); x < int(first.right() * 2); ++x)
            for (int y = int(first.top() * 2); y < int(first.bottom() * 2); ++y)
                dark += qGray(shot.pixel(x, y)) < 160;  // the fill alone is near 240
        // Counting a few dark pixels, not exact colours, keeps the check independent of how the
        // glyphs are smoothed.
        EXPECT_GT(dark, 10);
        // The arrow's tip, 20 points above its end at y 190.
        EXPECT_EQ(rgbAt(shot, 680, 346), 0xFF6565u);
        EXPECT_EQ(rgbAt(shot, 680, 336), 0xFFFFFFu);
    }
    // The view has been destroyed by the end of the block, so the factory can be removed without
    // affecting it.
    setTextSelectViewFactory(nullptr);
    widgets::registerImage("notepostil.png", QImage());
    page_test::settle();
}

}  // namespace
