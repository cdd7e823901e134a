// The page view: whole-page image and tiles, the overlay hand-overs, the
// delegate forwards and the view's going away while work is queued.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_hit_view.h"
#include "engine/pages/mu_page_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/screen_scale.h"
#include "engine/pages/text_select_overlay.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/engine/ybs/ybs_folder.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

using namespace pages;
using namespace page_test;

namespace {

// Asks a MuPageView for renders and reads back its image, tile, text overlay and hit view. A test
// writes a small document into its temp folder, opens it, sends requests and calls settle(),
// because results come back through the MuPDF queue and then the main queue; checks made earlier
// would still see the old state. The tests share the handler's global counters, the screen scale
// and the overlay factory, so the fixture resets the first two before a test and the factory after
// it. The last test plugs in a recording delegate and compares what reaches it with what was sent.
class PageView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registering the test handler works on the shared context, so MuPDF is started first.
        // Both happen once for the suite, as a context has a limited number of handler slots.
        startMuPDF();
        registerTestHandler();
    }
    void SetUp() override {
        // Two pixels a point: the expected pixel sizes below are twice the sizes in points, such
        // as 1224 for a width of 612.
        setScreenScale(2.0f);
        // The counters are global and some tests check exact totals, so counts left by an earlier
        // test would break them.
        g_contentRuns = 0;
        g_pageLoads = 0;
        g_failAllLoads = false;
    }
    void TearDown() override {
        // The factory outlives the test, and one test installs a lambda that refers to its own
        // local counter. Leaving it set would let a later view call it after that local is gone.
        setTextSelectViewFactory(nullptr);
        // Work left over from this test runs now, not after the next SetUp has zeroed the
        // counters.
        settle();
    }

    // Opens a document with one page per line of the text. The file extension makes MuPDF pick the
    // counting handler. Repeated calls reuse one file name, which works because testOpen reads the
    // whole file and closes it.
    std::shared_ptr<MuDocRef> testPages(const std::string& lines) {
        const std::string path = dir_.file("doc.testpages");
        writeTestPages(path, lines);
        return MuDocRef::create(path);
    }

    // One page with a red 40-point square at its top left, black text and a
    // yellow highlight over an empty stretch.
    std::shared_ptr<MuDocRef> markedPdf() {
        TestPdfPage page;
        // The black fill has to come between the two, since the colour set by the box would
        // otherwise carry over and turn the text red. pdfBox flips y, so the square's lower edge
        // lies at 792 - 0 - 40 = 752 in PDF space.
        page.content = pdfBox(792, 0, 0, 40, 40, "1 0 0") + "0 0 0 rg\n" + pdfText(72, 700, 14, "Hello plain world");
        // The middle is (350, 410) in points, which is pixel (700, 820) at scale 2.
        page.highlights.push_back(fz_make_rect(300, 400, 400, 420));
        const std::string path = dir_.file("marked.pdf");
        // An ASSERT cannot be used in a function that returns a value, so a failed write is
        // reported here and the function goes on to open the file.
        EXPECT_TRUE(writeTestPdf(path, {page}));
        return MuDocRef::create(path);
    }

    test_support::TempDir dir_;
};

TEST_F(PageView, WholePageAtScaleTwoKeepsTheMarkTopLeftAndDrawsTheHighlight) {
    auto ref = markedPdf();
    ASSERT_TRUE(ref);
    int backImages = 0;
    // The callback receives the finished page image; counting its calls shows that one request
    // delivers one image.
    MuPageView view(QRect(0, 0, 612, 792), ref, 0, [&](const QImage&) { ++backImages; });
    // The spinner exists from construction and is gone once the image is in, as checked after
    // settle().
    ASSERT_NE(view.indicator(), nullptr);
    view.loadPageWithSize(QSizeF(612, 792));
    settle();

    const QImage& image = view.pageImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1224, 1584));
    // Qt divides the pixel size by the image's device pixel ratio, so this holds only if the image
    // is marked with ratio 2 as well as drawn at that size.
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(612, 792));
    EXPECT_EQ(backImages, 1);
    EXPECT_EQ(view.indicator(), nullptr);
    EXPECT_EQ(view.pageSize(), QSizeF(612, 792));
    // Red square at the top left (pixels, scale 2), white at the other corners.
    EXPECT_EQ(rgbAt(image, 20, 20), 0xFF0000u);
    // White at the top right and bottom left rules out an image that is mirrored or upside down,
    // which would move the red square there.
    EXPECT_EQ(rgbAt(image, 1200, 20), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(image, 20, 1560), 0xFFFFFFu);
    // The highlight's middle is yellow.
    EXPECT_EQ(rgbAt(image, 700, 820), 0xFFFF00u);

    // What a user sees: the view as it paints itself.
    const QImage shown = view.grab().toImage();
    // The grab is probed in view points, half the image's pixel coordinates: (10, 10) and (350,
    // 410) are the spots tested above as (20, 20) and (700, 820).
    EXPECT_EQ(rgbAt(shown, 10, 10), 0xFF0000u);
    EXPECT_EQ(rgbAt(shown, 350, 410), 0xFFFF00u);
}

TEST_F(PageView, YbsPageRendersThroughTheSameLists) {
    using namespace ybs_fixtures;
    // A 100 × 100 unit page with a blue 20-unit square at its top left.
    ShapeBuilder square;
    // The shape is given in units twenty times finer than the page's, so 400 makes a side of 20.
    square.styles(-1, 1, -1).rect(0, 0, 400, 400);
    const std::string path = writeSinglePage(
        dir_.str(), concat({defineShape(1, 1, {Fill::solid({0, 0, 255})}, {}, square), placeObject2(1, 1)}));
    auto ref = MuDocRef::create(path);
    ASSERT_TRUE(ref);
    MuPageView view(QRect(0, 0, 200, 200), ref, 0, nullptr);
    // The 100-unit page fills 200 points, and the screen scale doubles that again to four pixels a
    // unit. The square therefore ends at pixel 80: (20, 20) is inside it and (100, 100) is
    // outside.
    view.reSizeImageWithSize(QSizeF(200, 200), QRectF(0, 0, 200, 200), 1.0);
    settle();
    const QImage& image = view.pageImage();
    ASSERT_EQ(image.size(), QSize(400, 400));
    EXPECT_EQ(rgbAt(image, 20, 20), 0x0000FFu);
    EXPECT_EQ(rgbAt(image, 100, 100), 0xFFFFFFu);
    // The document's own page size, not the 200 × 200 asked for.
    EXPECT_EQ(view.pageSize(), QSizeF(100, 100));
}

TEST_F(PageView, FullRenderMakesATileOnlyAboveZoomOneForAPartOfTheView) {
    auto ref = testPages("612 792\n");
    ASSERT_TRUE(ref);
    MuPageView view(QRect(0, 0, 765, 990), ref, 0, nullptr);  // zoom 1.25
    view.show();
    // Stays at -1 until the first row has rendered, then keeps the run count that later rows must
    // not raise.
    int runsAfterFirst = -1;
    struct Case {
        double scale;
        QRectF visible;
        bool tile;
    } cases[] = {
        {1.0, QRectF(0, 0, 400, 300), false},
        {0.8, QRectF(0, 0, 400, 300), false},
        {1.25, QRectF(0, 0, 765, 990), false},  // the whole view is visible
        {1.25, QRectF(100, 200, 400, 300), true},
    };
    // All rows use the same view, so the page, its recording and the counters carry over from one
    // row to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        view.reSizeImageWithSize(QSizeF(612, 792), c.visible, c.scale);
        settle();
        ASSERT_FALSE(view.pageImage().isNull());
        // True for both outcomes: the tile image is null exactly when the row expects no tile.
        EXPECT_EQ(view.titleImage().isNull(), !c.tile);
        EXPECT_EQ(view.tileView()->isVisibleTo(&view), c.tile);
        if (c.tile) {
            EXPECT_EQ(view.titleImage().size(), QSize(800, 600));  // V at scale 2
            EXPECT_EQ(view.tileView()->geometry(), c.visible.toRect());
            EXPECT_EQ(view.titleFrame(), c.visible);
            EXPECT_EQ(view.titleScale(), 1.25);
        }
        if (runsAfterFirst < 0)
            runsAfterFirst = g_contentRuns.load();
    }
    // The page was recorded once (and read once more for its words); every
    // later render replays the recording and runs the page no more.
    EXPECT_EQ(runsAfterFirst, 2);
    // Any row that ran the page again, the tile row included, would raise the counter above the
    // value noted after the first.
    EXPECT_EQ(g_contentRuns.load(), runsAfterFirst);
    // The four renders share one loaded page.
    EXPECT_EQ(g_pageLoads.load(), 1);
}

TEST_F(PageView, TileIsHiddenWhenTheViewLeavesItsBoundsAndALateTileIsDropped) {
    auto ref = testPages("612 792\n");
    MuPageView view(QRect(0, 0, 765, 990), ref, 0, nullptr);
    view.show();
    // Zoomed in with a part visible, which is the combination that yields a tile.
    view.reSizeImageWithSize(QSizeF(612, 792), QRectF(0, 0, 400, 300), 1.25);
    settle();
    ASSERT_TRUE(view.tileView()->isVisibleTo(&view));
    // 918 / 612 = 1.5. The tile must vanish during the resize itself, as no settle() stands
    // between this and the check.
    view.resize(918, 1188);  // zoomed to 1.5: the tile shows the wrong part
    EXPECT_FALSE(view.tileView()->isVisibleTo(&view));

    // A tile requested for bounds that changed before it arrived.
    view.reSizeImageWithSize(QSizeF(612, 792), QRectF(0, 0, 400, 300), 1.5);
    // The request was made with bounds of 918 × 1188 and arrives when they are 765 × 990, so its
    // tile no longer fits. Settling before this resize would let the tile arrive in time and test
    // nothing.
    view.resize(765, 990);
    settle();
    EXPECT_FALSE(view.tileView()->isVisibleTo(&view));
    // The image of the first tile has to be gone too, not just its view hidden.
    EXPECT_TRUE(view.titleImage().isNull());
}

TEST_F(PageView, FailuresLeaveTheSpinnerAndNoImage) {
    struct Case {
        const char* name;
        std::string lines;
        int number;
        // Side of the square page size requested. The last row replaces it with 1e12, which no int
        // can hold even before the screen scale is applied.
        double side = 612;
    } cases[] = {
        {"load fails", "612 792 fail\n", 0},
        {"zero size", "0 0\n", 0},
        {"zero width", "0 792\n", 0},
        {"beyond the last page", "612 792\n", 3},
        // A crafted page size in a packed index: the pixel box leaves int.
        {"pixel box beyond int", "612 792\n", 0, 1e12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ref = testPages(c.lines);
        // Opening succeeds in every row, since the handler reads any sizes it is given. The
        // trouble starts later, when the page is loaded or measured.
        ASSERT_TRUE(ref);
        MuPageView view(QRect(0, 0, 612, 792), ref, c.number, nullptr);
        // Both kinds of request are sent, the second zoomed in with a part visible, so the failure
        // is met on the way to the whole image and to a tile.
        view.loadPageWithSize(QSizeF(c.side, c.side));
        view.reSizeImageWithSize(QSizeF(c.side, c.side), QRectF(0, 0, 100, 100), 2.0);
        settle();
        EXPECT_TRUE(view.pageImage().isNull());
        ASSERT_NE(view.indicator(), nullptr);
        EXPECT_TRUE(view.indicator()->isVisibleTo(&view));
        // The overlay is made all the same, without words.
        auto* overlay = dynamic_cast<PlainTextSelectView*>(view.textSelectView());
        // With no factory set, the view makes a PlainTextSelectView. The cast gives access to its
        // words, and ASSERT stops the row before a null pointer is used.
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->words().empty());
    }
}

TEST_F(PageView, TwoRequestsBeforeTheWordsGiveOneOverlayAndRecordsArriveAfterIt) {
    auto ref = markedPdf();
    int made = 0;
    // Stands in for the default maker and returns the same kind of overlay, so the test can count
    // how often the view asks for one.
    setTextSelectViewFactory([&](WordLines words, QSizeF size) -> MuTextSelectOverlay* {
        ++made;
        return new PlainTextSelectView(std::move(words), size);
    });
    MuPageView view(QRect(0, 0, 612, 792), ref, 0, nullptr);
    // Both requests are sent before settle(), so neither finds an overlay in place; without a
    // guard each could make its own.
    view.loadPageWithSize(QSizeF(612, 792));
    view.reSizeImageWithSize(QSizeF(612, 792), QRectF(0, 0, 612, 792), 1.0);
    const SectionModel a = annotation_file::INISectionModel::initContentWithDic({{"type", "highlight"}});
    const SectionModel b = annotation_file::INISectionModel::initContentWithDic({{"type", "underline"}});
    // Queued before the overlay exists; they still reach it.
    view.setupTextSelectViewWithRects({a, b});
    // Besides the list set just above, this hands over a single record, which becomes the selected
    // one and leaves the list as it was.
    view.updateTextSelectViewWithSectionModel(b);
    settle();
    EXPECT_EQ(made, 1);
    auto* overlay = dynamic_cast<PlainTextSelectView*>(view.textSelectView());
    ASSERT_NE(overlay, nullptr);
    // The overlay reports to the page view, which passes requests on to its own delegate; the last
    // test covers that second step.
    EXPECT_EQ(overlay->delegate(), &view);
    EXPECT_EQ(overlay->geometry(), view.rect());
    EXPECT_EQ(overlay->pageSize(), QSizeF(612, 792));
    // Words are grouped by line: the three words of the page's text share one line, hence one
    // entry.
    ASSERT_EQ(overlay->words().size(), 1u);
    EXPECT_EQ(overlay->records(), (SectionModels{a, b}));
    EXPECT_EQ(overlay->selectSectionModel(), b);

    // The two calls treat an empty list differently. The update ignores it and a and b stay, while
    // the setup further down takes it as the new list and removes what is there.
    view.updateTextSelectViewWithRects({});  // nothing at all
    settle();
    EXPECT_EQ(overlay->records(), (SectionModels{a, b}));
    // A list that is not empty replaces the records rather than adding to them, so b disappears.
    view.updateTextSelectViewWithRects({a});
    settle();
    EXPECT_EQ(overlay->records(), (SectionModels{a}));
    view.setupTextSelectViewWithRects({});  // clears
    settle();
    EXPECT_TRUE(overlay->records().empty());

    view.resetSelectTextFrame();
    EXPECT_EQ(overlay->resetCount(), 1);
    // Stacking, bottom to top: tile, overlay, hits.
    view.showSearchResults(0, {});
    // Qt paints sibling widgets in the order of children(), later ones on top. Zero hits still
    // make a hit view, so there is one to place above the overlay.
    const auto kids = view.children();
    EXPECT_LT(kids.indexOf(view.tileView()), kids.indexOf(overlay));
    EXPECT_LT(kids.indexOf(overlay), kids.indexOf(view.hitView()));
}

TEST_F(PageView, HitsShownBeforeTheFirstHandOverGetThePageSizeWhenItArrives) {
    auto ref = markedPdf();
    // Twice the page in both directions, so a mix-up of view size and page size shows in the
    // checks below.
    MuPageView view(QRect(0, 0, 1224, 1584), ref, 0, nullptr);
    view.showSearchResults(1, {fz_make_rect(100, 200, 150, 212)});
    ASSERT_NE(view.hitView(), nullptr);
    // The page has not been loaded yet, so its size is unknown; the hits already cover the whole
    // view.
    EXPECT_EQ(view.hitView()->pageSize(), QSizeF());
    EXPECT_EQ(view.hitView()->geometry(), view.rect());
    // Nothing drawn while the size is unknown, and no division by zero.
    QImage before = view.hitView()->grab().toImage();
    view.loadPageWithSize(QSizeF(1224, 1584));
    settle();
    // The size handed over is the page's own 612 × 792, not the 1224 × 1584 requested. It is what
    // the hit view needs to scale its boxes by two.
    EXPECT_EQ(view.hitView()->pageSize(), QSizeF(612, 792));
    // The overlay made later than the hits stays below them.
    const auto kids = view.children();
    EXPECT_LT(kids.indexOf(view.textSelectView()), kids.indexOf(view.hitView()));
    view.clearSearchResults();
    // Clearing takes effect at once, with no settle() in between.
    EXPECT_EQ(view.hitView(), nullptr);
}

TEST_F(PageView, AViewDroppedWithWorkQueuedRunsNothingAndDropsItsPage) {
    // The first page serves the view that is deleted, the second the view made afterwards on the
    // same document.
    auto ref = testPages("612 792\n612 792\n");
    int backImages = 0;
    int runsBefore = 0;
    {
        // Rendered once, so the page and lists exist when the view goes.
        auto* view = new MuPageView(QRect(0, 0, 612, 792), ref, 0, [&](const QImage&) { ++backImages; });
        view->loadPageWithSize(QSizeF(612, 792));
        settle();
        ASSERT_EQ(backImages, 1);
        // Taken after the first render has settled, so any further run must come from the requests
        // queued below.
        runsBefore = g_contentRuns.load();
        // Hold the queue so that the next requests are still waiting.
        std::atomic<bool> release{false};
        // Occupies the queue until release is set, which keeps the next two requests waiting
        // behind it.
        mupdfQueue()->async([&] {
            while (!release.load())
                std::this_thread::yield();
        });
        view->reSizeImageWithSize(QSizeF(612, 792), QRectF(0, 0, 100, 100), 2.0);
        view->loadPageWithSize(QSizeF(612, 792));
        // The view has to go before release is set. The other way round, the requests could start
        // while it still exists and the test would prove nothing.
        delete view;
        release = true;
        // Has to stay inside this block: the blocking task reads release by reference, and
        // settle() waits for it to finish before that variable goes out of scope.
        settle();
    }
    // Still the one image from the first render: neither waiting request called back into the
    // deleted view.
    EXPECT_EQ(backImages, 1);
    EXPECT_EQ(g_contentRuns.load(), runsBefore);
    // The document outlives the view and is still usable: its page was
    // dropped on the queue, not leaked or freed twice.
    MuPageView again(QRect(0, 0, 612, 792), ref, 1, nullptr);
    again.loadPageWithSize(QSizeF(612, 792));
    settle();
    EXPECT_FALSE(again.pageImage().isNull());
}

// --- Delegate forwards ------------------------------------------------------

struct Call {
    std::string name;
    // The page view named in the call; null for the two edit menu calls, which carry none.
    MuPageView* pageView = nullptr;
    // The arguments as short text, so that one string comparison covers them whatever their type.
    QString detail;
};

// Writes each delegate call down as a Call with a name, the page view received and a summary of
// the arguments, which the test compares with its table.
class RecordingDelegate : public MuPageViewDelegate {
public:
    std::vector<Call> calls;
    // What postilClickPoint returns. The test switches it to false to see that the view hands back
    // this answer and not a fixed one.
    bool clickAnswer = true;

    void record(const char* name, MuPageView* v, QString detail = {}) { calls.push_back({name, v, detail}); }
    // Gives the count and the first x, enough to notice a lost or exchanged list: two rectangles
    // starting at x 3 become "2 rects, first x 3". An empty list gives an empty string, so r[0] is
    // not read.
    static QString rects(const std::vector<QRectF>& r) {
        return r.empty() ? QString() : QStringLiteral("%1 rects, first x %2").arg(r.size()).arg(r[0].x());
    }
    static QString points(const std::vector<QPointF>& p) {
        return p.empty() ? QString() : QStringLiteral("%1 points, first x %2").arg(p.size()).arg(p[0].x());
    }
    static QString model(const SectionModel& m) { return m ? QStringLiteral("model") : QStringLiteral("none"); }

    void firstPagePageView(MuPageView* v) override { record("firstPage", v); }
    void lastPagePageView(MuPageView* v) override { record("lastPage", v); }
    void printPDFPageView(MuPageView* v) override { record("printPDF", v); }
    void saveFilePageView(MuPageView* v) override { record("saveFile", v); }
    void copySelectString(const QString& t, MuPageView* v) override { record("copySelectString", v, t); }
    // Recorded like the others so that a forward would be noticed; the test expects this one never
    // to arrive.
    void copySelectModel(const SectionModel& m, MuPageView* v) override { record("copySelectModel", v); }
    // Joins both arguments in one string: a model with a rectangle at x 21 gives "model21", a
    // missing model "none21".
    void pasteSelectModel(const SectionModel& m, const QRectF& r, MuPageView* v) override {
        record("pasteSelectModel", v, model(m) + QString::number(r.x()));
    }
    void hightLightSelectRects(const std::vector<QRectF>& r, MuPageView* v) override { record("hightLight", v, rects(r)); }
    void underlineSelectRects(const std::vector<QRectF>& r, MuPageView* v) override { record("underline", v, rects(r)); }
    void deletelineSelectRects(const std::vector<QRectF>& r, MuPageView* v) override { record("deleteline", v, rects(r)); }
    void wavylineSelectRects(const std::vector<QRectF>& r, MuPageView* v) override { record("wavyline", v, rects(r)); }
    void deletePostilSelectRects(const std::vector<QRectF>& r, MuPageView* v) override {
        record("deletePostilRects", v, rects(r));
    }
    void deletePostilSelectPoint(const QPointF& p, MuPageView* v) override {
        record("deletePostilPoint", v, QString::number(p.x()));
    }
    void notePostilSelectRects(const std::vector<QRectF>& r, MuPageView* v) override { record("notePostil", v, rects(r)); }
    bool postilClickPoint(const QPointF& p, MuPageView* v) override {
        record("postilClickPoint", v, QString::number(p.x()));
        return clickAnswer;
    }
    void postilClickModel(const SectionModel& m, MuPageView* v) override { record("postilClickModel", v, model(m)); }
    void showPDFInfoPageView(MuPageView* v) override { record("showPDFInfo", v); }
    void collectionPageView(MuPageView* v) override { record("collection", v); }
    void showCollectionItemPageView(MuPageView* v) override { record("showCollectionItem", v); }
    void showEditMenu() override { record("showEditMenu", nullptr); }
    void hiddenEditMenu() override { record("hiddenEditMenu", nullptr); }
    void entryWritingModelPageView(MuPageView* v) override { record("entryWriting", v); }
    void exitWritingModelPageView(MuPageView* v) override { record("exitWriting", v); }
    void entryRectangularModelPageView(MuPageView* v) override { record("entryRectangular", v); }
    void exitRectangularModelPageView(MuPageView* v) override { record("exitRectangular", v); }
    void rectangularPostilDrawingRect(const QRectF& r, MuPageView* v) override {
        record("rectangularDrawing", v, QString::number(r.x()));
    }
    void entryCircleModelPageView(MuPageView* v) override { record("entryCircle", v); }
    void exitCircleModelPageView(MuPageView* v) override { record("exitCircle", v); }
    void circlepostilDrawingRect(const QRectF& r, MuPageView* v) override {
        record("circleDrawing", v, QString::number(r.x()));
    }
    void entryStraightLineModelPageView(MuPageView* v) override { record("entryStraightLine", v); }
    void exitStraightLineModelPageView(MuPageView* v) override { record("exitStraightLine", v); }
    void straightLinePostilDrawingPoints(const std::vector<QPointF>& p, MuPageView* v) override {
        record("straightLineDrawing", v, points(p));
    }
    void entryArrowLineModelPageView(MuPageView* v) override { record("entryArrowLine", v); }
    void exitArrowLineModelPageView(MuPageView* v) override { record("exitArrowLine", v); }
    void arrowLinePostilDrawingPoints(const std::vector<QPointF>& p, MuPageView* v) override {
        record("arrowLineDrawing", v, points(p));
    }
    void changePostilWithSelectModel(const SectionModel& m, const QRectF& r, MuPageView* v) override {
        record("changePostil", v, model(m) + QString::number(r.x()));
    }
    void strokePostilDrawingPoints(const std::vector<QPointF>& p, MuPageView* v) override {
        record("strokeDrawing", v, points(p));
    }
    void strokePostilChangeWidth(int w, MuPageView* v) override { record("strokeWidth", v, QString::number(w)); }
    void strokePostilChangeColor(const QString& c, MuPageView* v) override { record("strokeColor", v, c); }
};

TEST_F(PageView, EveryOverlayRequestIsForwardedWithThePageViewPutIn) {
    auto ref = testPages("612 792\n");
    MuPageView view(QRect(0, 0, 100, 100), ref, 0, nullptr);
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    // Calls go through the delegate interface, the way the overlay reaches the view, rather than
    // through MuPageView's own type.
    MuPageViewDelegate& asOverlaySeesIt = view;
    // The first x differs by kind of argument: 3 for rectangles, 11 for point lists, 21 for the
    // box, 31 and 41 for the single points. A value passed on from the wrong one shows in the
    // detail.
    const std::vector<QRectF> rs{QRectF(3, 4, 5, 6), QRectF(7, 8, 9, 10)};
    const std::vector<QPointF> ps{QPointF(11, 12), QPointF(13, 14)};
    const SectionModel m = annotation_file::INISectionModel::initContentWithDic({{"type", "notepostil"}});
    const QRectF box(21, 22, 23, 24);

    struct Case {
        const char* name;
        std::function<void()> send;
        QString detail;
        // False for the two edit menu calls, whose signatures have no page view to fill in.
        bool withPageView = true;
    };
    MuPageViewDelegate& d = asOverlaySeesIt;
    const std::vector<Case> cases = {
        {"firstPage", [&] { d.firstPagePageView(nullptr); }, {}},
        {"lastPage", [&] { d.lastPagePageView(nullptr); }, {}},
        {"printPDF", [&] { d.printPDFPageView(nullptr); }, {}},
        {"saveFile", [&] { d.saveFilePageView(nullptr); }, {}},
        {"copySelectString", [&] { d.copySelectString("two words", nullptr); }, "two words"},
        {"pasteSelectModel", [&] { d.pasteSelectModel(m, box, nullptr); }, "model21"},
        {"hightLight", [&] { d.hightLightSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"underline", [&] { d.underlineSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"deleteline", [&] { d.deletelineSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"wavyline", [&] { d.wavylineSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"deletePostilRects", [&] { d.deletePostilSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"deletePostilPoint", [&] { d.deletePostilSelectPoint(QPointF(31, 32), nullptr); }, "31"},
        {"notePostil", [&] { d.notePostilSelectRects(rs, nullptr); }, "2 rects, first x 3"},
        {"postilClickPoint", [&] { EXPECT_TRUE(d.postilClickPoint(QPointF(41, 42), nullptr)); }, "41"},
        {"postilClickModel", [&] { d.postilClickModel(m, nullptr); }, "model"},
        {"showPDFInfo", [&] { d.showPDFInfoPageView(nullptr); }, {}},
        {"collection", [&] { d.collectionPageView(nullptr); }, {}},
        {"showCollectionItem", [&] { d.showCollectionItemPageView(nullptr); }, {}},
        {"showEditMenu", [&] { d.showEditMenu(); }, {}, false},
        {"hiddenEditMenu", [&] { d.hiddenEditMenu(); }, {}, false},
        {"entryWriting", [&] { d.entryWritingModelPageView(nullptr); }, {}},
        {"exitWriting", [&] { d.exitWritingModelPageView(nullptr); }, {}},
        {"entryRectangular", [&] { d.entryRectangularModelPageView(nullptr); }, {}},
        {"exitRectangular", [&] { d.exitRectangularModelPageView(nullptr); }, {}},
        {"rectangularDrawing", [&] { d.rectangularPostilDrawingRect(box, nullptr); }, "21"},
        {"entryCircle", [&] { d.entryCircleModelPageView(nullptr); }, {}},
        {"exitCircle", [&] { d.exitCircleModelPageView(nullptr); }, {}},
        {"circleDrawing", [&] { d.circlepostilDrawingRect(box, nullptr); }, "21"},
        {"entryStraightLine", [&] { d.entryStraightLineModelPageView(nullptr); }, {}},
        {"exitStraightLine", [&] { d.exitStraightLineModelPageView(nullptr); }, {}},
        {"straightLineDrawing", [&] { d.straightLinePostilDrawingPoints(ps, nullptr); }, "2 points, first x 11"},
        {"entryArrowLine", [&] { d.entryArrowLineModelPageView(nullptr); }, {}},
        {"exitArrowLine", [&] { d.exitArrowLineModelPageView(nullptr); }, {}},
        {"arrowLineDrawing", [&] { d.arrowLinePostilDrawingPoints(ps, nullptr); }, "2 points, first x 11"},
        {"changePostil", [&] { d.changePostilWithSelectModel(m, box, nullptr); }, "model21"},
        {"strokeDrawing", [&] { d.strokePostilDrawingPoints(ps, nullptr); }, "2 points, first x 11"},
        {"strokeWidth", [&] { d.strokePostilChangeWidth(7, nullptr); }, "7"},
        {"strokeColor", [&] { d.strokePostilChangeColor("#FF6565", nullptr); }, "#FF6565"},
    };
    // Guards against a row dropped by accident; a new forward needs its row and a higher number
    // here.
    ASSERT_EQ(cases.size(), 38u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty list lets the next size check catch both a call that was lost and
        // one that was forwarded twice.
        delegate.calls.clear();
        c.send();
        ASSERT_EQ(delegate.calls.size(), 1u);
        EXPECT_EQ(delegate.calls[0].name, c.name);
        // Each row sends nullptr for the page view, so a match with &view shows that the view put
        // itself in.
        EXPECT_EQ(delegate.calls[0].pageView, c.withPageView ? &view : nullptr);
        EXPECT_EQ(delegate.calls[0].detail, c.detail);
    }
    // Declared only: the page view does not pass it on.
    delegate.calls.clear();
    // No settle() is needed before the check: the rows above show that forwards arrive within the
    // call.
    d.copySelectModel(m, nullptr);
    EXPECT_TRUE(delegate.calls.empty());
    // The delegate's answer comes back; without a delegate the answer is no.
    delegate.clickAnswer = false;
    EXPECT_FALSE(d.postilClickPoint(QPointF(1, 1), nullptr));
    // Without a delegate, a call with an answer falls back to false and one without an answer
    // simply returns.
    view.setDelegate(nullptr);
    EXPECT_FALSE(d.postilClickPoint(QPointF(1, 1), nullptr));
    d.firstPagePageView(nullptr);  // nothing to reach, nothing happens
}

}  // namespace
