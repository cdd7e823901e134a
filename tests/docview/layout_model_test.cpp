#include "docview/layout_model.h"

#include <gtest/gtest.h>

using namespace docview;

namespace {

// Pages of mixed shapes: page 0 sets the width every page is normalised to.
LayoutModel mixed() {
    LayoutModel m;
    m.setPageSizes({{600, 800}, {300, 600}, {600, 400}, {0, 500}, {1200, 1200}});
    return m;
}

// n equal pages 600 × 800 in a 1000 × 740 view (visible height 700).
LayoutModel uniform(int n, int columns = 1, int adapt = kActualSize, double scale = 1.0) {
    LayoutModel m;
    m.setPageSizes(std::vector<PageSize>(n, PageSize{600, 800}));
    m.columns = columns;
    m.adaptType = adapt;
    m.scale = scale;
    m.screenWidth = 1000;
    m.screenHeight = 740;
    return m;
}

}  // namespace

TEST(LayoutModel, TablesNormaliseToTheFirstPageWidth) {
    LayoutModel m = mixed();
    ASSERT_EQ(m.pageCount(), 5);
    EXPECT_EQ(m.firstPageWidth(), 600);
    EXPECT_EQ(m.firstPageHeight(), 800);
    const float heights[] = {800, 1200, 400, 0 /* width 0 */, 600};
    const float cumulative[] = {0, 800, 2000, 2400, 2400, 3000};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(m.normalisedHeight(i), heights[i]) << i;
    for (int i = 0; i <= 5; ++i)
        EXPECT_FLOAT_EQ(m.cumulativeHeight(i), cumulative[i]) << i;
    EXPECT_FLOAT_EQ(m.totalHeight(), 3000);
    // Rows take their left (even) page's height.
    EXPECT_EQ(m.rowCount(), 3);
    const float rows[] = {800, 400, 600};
    const float rowTops[] = {0, 800, 1200, 1800};
    for (int r = 0; r < 3; ++r)
        EXPECT_FLOAT_EQ(m.rowHeight(r), rows[r]) << r;
    for (int r = 0; r <= 3; ++r)
        EXPECT_FLOAT_EQ(m.cumulativeRowHeight(r), rowTops[r]) << r;
    EXPECT_FLOAT_EQ(m.totalRowHeight(), 1800);
}

TEST(LayoutModel, HeightsKeepTheRoundingOfSixDecimals) {
    LayoutModel m;
    m.setPageSizes({{3, 1}, {7, 1}});
    // 1 × 3 / 7 = 0.428571428…, kept as "0.428571".
    EXPECT_FLOAT_EQ(m.normalisedHeight(1), 0.428571f);
}

TEST(LayoutModel, OpensFittedWhenTheStripIsShorterThanTheView) {
    struct Case {
        int pages;
        double screenHeight;
        bool fits;
    } cases[] = {
        {0, 740, true},      // no pages: 0 < 700
        {1, 841, true},      // 800 < 801
        {1, 840, false},     // 800 == 800 is not shorter
        {2, 1651, true},     // 10 + 1600 < 1611
        {2, 1650, false},
    };
    for (const auto& c : cases) {
        LayoutModel m = uniform(c.pages);
        EXPECT_EQ(m.fitsInHeight(c.screenHeight), c.fits) << c.pages << " pages, H " << c.screenHeight;
    }
}

TEST(LayoutModel, PageGeometryForEachColumnAndMode) {
    struct Case {
        const char* name;
        int columns, adapt;
        double scale;
        int page;
        double documentWidth;
        LayoutRect frame;
    } cases[] = {
        // One column, free zoom: W0 wide, centred, top 10p + sC(p).
        {"1/free p0", 1, kActualSize, 1.0, 0, 1000, {200, 0, 600, 800}},
        {"1/free p1", 1, kActualSize, 0.5, 1, 1000, {350, 10 + 400, 300, 600}},
        // Fit page: H - 40 high, own proportions, top 10p + s(H-40)p.
        {"1/fit p1", 1, kFitPage, 1.0, 1, 1000, {500 - 175, 10 + 700, 350, 700}},
        {"1/fit p2", 1, kFitPage, 1.0, 2, 1000, {500 - 525, 20 + 1400, 1050, 700}},
        // Full screen: H high.
        {"1/full p0", 1, kFullScreen, 1.0, 0, 1000, {500 - 277.5, 0, 555, 740}},
        // Two columns, free zoom: 5 points either side of the centre.
        {"2/free p0", 2, kActualSize, 1.0, 0, 1300, {650 - 5 - 600, 0, 600, 800}},
        // Right page taller than its row: shrunk to the row's height.
        {"2/free p1", 2, kActualSize, 1.0, 1, 1300, {655, 0, 400, 800}},
        {"2/free p4", 2, kActualSize, 1.0, 4, 1300, {650 - 5 - 600, 20 + 1200, 600, 600}},
        // Two columns, fit page: a page wider than W/2 - 5 is reduced.
        {"2/fit p2", 2, kFitPage, 1.0, 2, 1000, {500 - 5 - 495, 10 + 700, 495, 700 * 495 / 1050.0}},
        {"2/fit p1", 2, kFitPage, 1.0, 1, 1000, {505, 0, 350, 700}},
    };
    for (const auto& c : cases) {
        LayoutModel m = mixed();
        m.columns = c.columns;
        m.adaptType = c.adapt;
        m.scale = c.scale;
        m.screenWidth = 1000;
        m.screenHeight = 740;
        const LayoutRect f = m.pageFrame(c.page, c.documentWidth);
        EXPECT_DOUBLE_EQ(f.x, c.frame.x) << c.name;
        EXPECT_DOUBLE_EQ(f.y, c.frame.y) << c.name;
        EXPECT_NEAR(f.width, c.frame.width, 1e-9) << c.name;
        EXPECT_NEAR(f.height, c.frame.height, 1e-9) << c.name;
    }
}

TEST(LayoutModel, PageOfNoHeightGetsNoWidthInFitModes) {
    LayoutModel m = mixed();
    m.adaptType = kFitPage;
    m.screenWidth = 1000;
    m.screenHeight = 740;
    const LayoutRect f = m.pageFrame(3, 1000);
    EXPECT_EQ(f.width, 0);
    EXPECT_DOUBLE_EQ(f.y, 30 + 3 * 700.0) << "the other pages keep their places";
}

TEST(LayoutModel, DocumentViewSizeAndScroller) {
    struct Case {
        const char* name;
        int columns, adapt;
        double scale;
        double width, height;
        Scroller scroller;
    } cases[] = {
        // 3 pages of 600 × 800, W 1000, H 740.
        {"1/free fits", 1, kActualSize, 1.0, 1000, 30 + 2400, Scroller::Hide},
        {"1/free wide", 1, kActualSize, 2.0, 1220, 30 + 4800, Scroller::Show},
        // s·W0 = 990 does not pass W but with its margin 1010 does: wider, no scroller.
        {"1/free margin", 1, kActualSize, 1.65, 1010, 30 + 3960, Scroller::Hide},
        {"1/free short", 1, kActualSize, 0.1, 1000, 700, Scroller::Hide},
        {"1/fit", 1, kFitPage, 1.0, 1000, 30 + 2100, Scroller::Hide},
        {"1/fit zoomed", 1, kFitPage, 2.0, 1050, 30 + 4200, Scroller::Show},
        {"1/full", 1, kFullScreen, 1.0, 1000, 30 + 2220, Scroller::Unchanged},
        {"2/free", 2, kActualSize, 1.0, 1210, 20 + 1600, Scroller::Show},
        {"2/free narrow", 2, kActualSize, 0.5, 1000, 20 + 800, Scroller::Hide},
        {"2/fit", 2, kFitPage, 1.0, 1050, 20 + 1400, Scroller::Hide},
    };
    for (const auto& c : cases) {
        LayoutModel m = uniform(3, c.columns, c.adapt, c.scale);
        const DocumentViewSize size = m.documentViewSize();
        EXPECT_DOUBLE_EQ(size.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(size.height, c.height) << c.name;
        EXPECT_EQ(size.scroller, c.scroller) << c.name;
    }
}

TEST(LayoutModel, SearchesOverThePageTops) {
    // Page tops of 4 pages 600 × 800 at scale 1: 0, 810, 1620, 2430, 3240.
    LayoutModel one = uniform(4);
    struct Case {
        float y;
        int exact, lastEqualSmaller, firstEqualLarger;
    } cases[] = {
        {-5, 0, -1, 0},
        {0, 0, 0, 0},
        {400, 1, 0, 1},
        {810, 1, 1, 1},
        {3240, 4, 4, 4},
        {5000, 5, 4, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(one.binarySearch(c.y), c.exact) << c.y;
        EXPECT_EQ(one.binarySearchLastEqualSmaller(c.y), c.lastEqualSmaller) << c.y;
        EXPECT_EQ(one.binarySearchFirstEqualLarger(c.y), c.firstEqualLarger) << c.y;
    }
    // Two columns: row tops 0, 810, 1620; results are doubled.
    LayoutModel two = uniform(4, 2);
    EXPECT_EQ(two.binarySearch(400), 2);
    EXPECT_EQ(two.binarySearchLastEqualSmaller(-1), -2);
    EXPECT_EQ(two.binarySearchFirstEqualLarger(9999), 6) << "K + 1 doubled";
}

TEST(LayoutModel, CurrentPage) {
    struct Case {
        const char* name;
        int pages, columns, adapt;
        double originY;
        int current;
    } cases[] = {
        {"overscroll above the top", 4, 1, kActualSize, -50, 0},
        {"top", 4, 1, kActualSize, 0, 0},
        // m = Y + 350 exactly on the top of page 1 (810): page 0 stays current.
        {"middle on a page top", 4, 1, kActualSize, 460, 0},
        {"just past a page top", 4, 1, kActualSize, 461, 1},
        {"far below the end", 4, 1, kActualSize, 99999, 3},
        // Two columns, first row 800 > 350: the right page of row 0.
        {"two columns at the top", 4, 2, kActualSize, 0, 1},
        {"two columns fit page at the top", 4, 2, kFitPage, 0, 0},
        // Odd page count: 2k + 1 = n is clamped to n - 1.
        {"two columns odd count at the end", 3, 2, kActualSize, 99999, 2},
        // Fit page: m / (s(H - 40) + 10) = (720 + 350) / 710.
        {"fit page", 4, 1, kFitPage, 720, 1},
        {"full screen", 4, 1, kFullScreen, 2 * 750, 2},
        {"no pages", 0, 1, kActualSize, 0, 0},
    };
    for (const auto& c : cases) {
        LayoutModel m = uniform(c.pages, c.columns, c.adapt);
        EXPECT_EQ(m.currentPage(c.originY), c.current) << c.name;
    }
}

TEST(LayoutModel, VisibleRange) {
    struct Case {
        const char* name;
        int pages, columns, adapt;
        double originY;
        int first, last;
    } cases[] = {
        // Free zoom is not clamped: -1 above the top, n + 1 past the end.
        {"overscroll above the top", 4, 1, kActualSize, -50, -1, 1},
        {"top reaches 40 points below the visible area", 4, 1, kActualSize, 0, 0, 1},
        {"two pages in view", 4, 1, kActualSize, 500, 0, 2},
        {"past the end", 4, 1, kActualSize, 3000, 3, 5},
        {"two columns past the end", 4, 2, kActualSize, 3000, 4, 6},
        // Fit page, D = 710: first = Y / D, last = (Y + H) / D + 1, clamped.
        {"fit page", 4, 1, kFitPage, 720, 1, 3},
        {"fit page end", 4, 1, kFitPage, 99999, 3, 4},
        {"fit page two columns", 4, 2, kFitPage, 720, 0, 4},
        // Full screen two columns, D = 750: last = 2((Y + H)/D + 1) + 2.
        {"full screen two columns", 8, 2, kFullScreen, 800, 0, 8},
        {"no pages fit", 0, 1, kFitPage, 0, 0, 0},
    };
    for (const auto& c : cases) {
        LayoutModel m = uniform(c.pages, c.columns, c.adapt);
        auto [first, last] = m.visibleRange(c.originY);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST(LayoutModel, VisiblePartInPageCoordinates) {
    const LayoutRect area{0, 500, 1000, 700};
    auto part = LayoutModel::visiblePart(area, {200, 810, 600, 800});
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(*part, (LayoutRect{0, 0, 600, 390}));
    part = LayoutModel::visiblePart(area, {200, 0, 600, 800});
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(*part, (LayoutRect{0, 500, 600, 300}));
    EXPECT_FALSE(LayoutModel::visiblePart(area, {200, 1200, 600, 800})) << "touching edge only";
    EXPECT_FALSE(LayoutModel::visiblePart(area, {200, 600, 600, 0})) << "zero height";
    EXPECT_FALSE(LayoutModel::visiblePart(area, {2000, 600, 10, 10})) << "off to the side";
}

TEST(LayoutModel, PageTopOfShowsThePageOrItsRow) {
    LayoutModel m = uniform(5, 2);
    EXPECT_DOUBLE_EQ(m.pageTopOf(3), 10 + 800);
    EXPECT_DOUBLE_EQ(m.pageTopOf(2), 10 + 800);
    m.adaptType = kFitPage;
    EXPECT_DOUBLE_EQ(m.pageTopOf(4), 20 + 2 * 700);
    m.columns = 1;
    EXPECT_DOUBLE_EQ(m.pageTopOf(4), 40 + 4 * 700);
}
