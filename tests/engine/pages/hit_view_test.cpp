// The hit overlay: where boxes land at any zoom, how many are kept, and the
// offered link lookup.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_hit_view.h"
#include "engine/pages/mupdf_context.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/support/test_support.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace pages;

namespace {

// The overlay painted over white.
QImage paintedOverWhite(MuHitView& view) {
    QImage image(view.size(), QImage::Format_RGB32);
    // A fresh QImage holds undefined pixels; the white fill gives tinted() a known colour to
    // compare with.
    image.fill(Qt::white);
    view.render(&image);
    return image;
}

bool tinted(const QImage& image, int x, int y) {
    // The mask drops the top byte, which is no colour in RGB32, so a change in red, green or blue
    // alone counts as tint.
    return (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
}

TEST(HitView, BoxesLandScaledOnThePageAtTheViewsSize) {
    // fz_make_rect takes two corners, while QRectF takes a corner and a size: 100..150 by 200..212
    // is read back below as 50 × 12.
    MuHitView view(1, {fz_make_rect(100, 200, 150, 212)});
    EXPECT_EQ(view.geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(view.pageSize(), QSizeF(100, 100));
    EXPECT_EQ(view.color(), QColor::fromRgbF(37 / 255.0f, 114 / 255.0f, 172 / 255.0f, 0.5f));
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_EQ(view.hitCount(), 1);
    EXPECT_EQ(view.hitRects()[0], QRectF(100, 200, 50, 12));

    // The view is twice the page in both directions (1224 / 612 and 1584 / 792), so the box covers
    // x 200 to 299 and y 400 to 423. The checks sit on both sides of those edges.
    view.resize(1224, 1584);
    view.setPageSize(QSizeF(612, 792));
    const QImage image = paintedOverWhite(view);
    // Filled at (200, 400), 100 × 24, and nowhere else.
    EXPECT_TRUE(tinted(image, 200, 400));
    EXPECT_TRUE(tinted(image, 299, 423));
    EXPECT_FALSE(tinted(image, 199, 400));
    EXPECT_FALSE(tinted(image, 300, 400));
    EXPECT_FALSE(tinted(image, 200, 424));
    EXPECT_FALSE(tinted(image, 200, 399));
    // Half the colour over white.
    const QColor c = image.pixelColor(250, 410);
    // At alpha 0.5 each channel is the mean of colour and white, for red (37 + 255) / 2 = 146; the
    // tolerance of 1 allows for 8-bit rounding.
    EXPECT_NEAR(c.red(), (37 + 255) / 2, 1);
    EXPECT_NEAR(c.green(), (114 + 255) / 2, 1);
    EXPECT_NEAR(c.blue(), (172 + 255) / 2, 1);
}

TEST(HitView, OverlappingBoxesDoNotDarkenEachOther) {
    // The boxes share x 30..50 and y 20..30. Blending them one after the other would tint (40, 25)
    // twice and make it darker than (15, 15), which lies in the first box alone.
    MuHitView view(2, {fz_make_rect(10, 10, 50, 30), fz_make_rect(30, 20, 70, 40)});
    view.resize(100, 100);
    view.setPageSize(QSizeF(100, 100));
    const QImage image = paintedOverWhite(view);
    EXPECT_EQ(image.pixel(40, 25), image.pixel(15, 15));  // both boxes
    EXPECT_EQ(image.pixel(60, 35), image.pixel(15, 15));  // the second only
}

TEST(HitView, CountsAndSizesThatDrawNothing) {
    std::vector<fz_rect> many;
    // Thirty boxes a row on a 20-unit grid, each 10 units wide. The first one covers 0..10 both
    // ways, which is why the loop below can probe (5, 5) for every row of the table.
    for (int i = 0; i < 600; ++i)
        many.push_back(fz_make_rect(float(i % 30) * 20, float(i / 30) * 20, float(i % 30) * 20 + 10,
                                    float(i / 30) * 20 + 10));
    struct Case {
        const char* name;
        int count;
        std::vector<fz_rect> boxes;
        QSizeF pageSize;
        // The number of boxes kept: the count, cut to the boxes given and to 500, and 0 for a
        // negative count.
        int held;
        bool draws;
    } cases[] = {
        {"count 0", 0, many, QSizeF(612, 792), 0, false},
        {"600 hits keep 500", 600, many, QSizeF(612, 792), 500, true},
        {"count beyond the boxes given", 5, {fz_make_rect(0, 0, 50, 50)}, QSizeF(612, 792), 1, true},
        {"negative count", -3, many, QSizeF(612, 792), 0, false},
        {"page size unknown", 1, {fz_make_rect(0, 0, 50, 50)}, QSizeF(0, 0), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MuHitView view(c.count, c.boxes);
        EXPECT_EQ(view.hitCount(), c.held);
        view.resize(612, 792);
        view.setPageSize(c.pageSize);
        const QImage image = paintedOverWhite(view);
        EXPECT_EQ(tinted(image, 5, 5), c.draws);
    }
}

class HitViewLinks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startMuPDF(); }
};

TEST_F(HitViewLinks, LinksToPagesAndAddressesAnswerTaps) {
    auto ref = MuDocRef::create(test_support::fixture("three-pages.pdf"));
    ASSERT_TRUE(ref);
    fz_context* ctx = mupdfContext();
    // An empty sync returns once the work queued before it is done, so this thread does not use
    // the shared context alongside that work.
    mupdfQueue()->sync([] {});
    fz_link* internal = fz_new_link_of_size(ctx, sizeof(fz_link), fz_make_rect(10, 10, 60, 30), "#page=3");
    fz_link* external = fz_new_link_of_size(ctx, sizeof(fz_link), fz_make_rect(10, 50, 60, 70),
                                            "https://example.invalid/x");
    internal->next = external;
    // The list is dropped right after this, before any tap, so the view must not depend on the
    // test's own reference to it.
    std::unique_ptr<MuHitView> view(MuHitView::withLinks(internal, ref->doc()));
    fz_drop_link(ctx, internal);  // drops the list

    ASSERT_EQ(view->hitCount(), 2);
    EXPECT_EQ(view->color(), QColor::fromRgbF(172 / 255.0f, 114 / 255.0f, 37 / 255.0f, 0.5f));
    view->resize(1224, 1584);
    view->setPageSize(QSizeF(612, 792));  // view points are twice page points

    int page = -1;
    QString url;
    auto tap = [&](QPointF p) {
        // Cleared on each tap, so an answer left from the tap before cannot satisfy the next
        // check.
        page = -1;
        url.clear();
        auto result = view->handleTap(p);
        if (result)
            result->switchCase([&](MuTapResultInternalLink* l) { page = l->pageNumber(); },
                               [&](MuTapResultExternalLink* l) { url = l->url(); }, nullptr, nullptr, nullptr);
        return result != nullptr;
    };
    // View points are halved to reach the page: (40, 40) is (20, 20) in the first link, (40, 120)
    // is (20, 60) in the second, and (500, 500) is (250, 250), outside both.
    EXPECT_TRUE(tap(QPointF(40, 40)));
    // The link text counts pages from one, pageNumber() from zero.
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(tap(QPointF(40, 120)));
    EXPECT_EQ(url, "https://example.invalid/x");
    EXPECT_FALSE(tap(QPointF(500, 500)));
}

}  // namespace
