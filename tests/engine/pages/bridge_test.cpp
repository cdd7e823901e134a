// The MuPDF bridge: handler choice per name, the document holder, search and
// the fit scale.
#include "engine/pages/document_handlers.h"
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_search.h"
#include "engine/pages/pixmap_image.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

extern "C" {
// These objects live in C code, hence the C linkage. The tests compare their addresses with the
// handler chosen for a name, so they must be the very objects and not copies.
extern fz_document_handler pdf_document_handler;
extern fz_document_handler xps_document_handler;
extern fz_document_handler cbz_document_handler;
extern fz_document_handler img_document_handler;
extern fz_document_handler html_document_handler;
extern fz_document_handler xhtml_document_handler;
extern fz_document_handler epub_document_handler;
}
#include "engine/ybs/ybs_document.h"

using namespace pages;
using test_support::fixture;

namespace {

class Bridge : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; the tests then rely on a context for their
    // own thread and on the queue.
    static void SetUpTestSuite() { startMuPDF(); }
};

// Gives -1 on an error, which no real count can be. The return stands behind fz_catch because
// leaving fz_try early would unbalance the context's error stack.
int pageCount(const std::shared_ptr<MuDocRef>& ref) {
    fz_context* ctx = mupdfContext();
    int n = -1;
    fz_try(ctx) n = fz_count_pages(ctx, ref->doc());
    fz_catch(ctx) n = -1;
    return n;
}

}  // namespace

TEST_F(Bridge, ContextAndQueueExistAfterStartAndStartIsIdempotent) {
    fz_context* ctx = mupdfContext();
    ASSERT_NE(ctx, nullptr);
    auto* queue = mupdfQueue();
    startMuPDF();
    EXPECT_EQ(mupdfContext(), ctx);
    EXPECT_EQ(mupdfQueue(), queue);
    // The queue's thread gets a context of its own.
    fz_context* queueCtx = nullptr;
    // Sync waits for the task, so writing to a local by reference is fine. Two threads must not
    // use one MuPDF context at the same time, hence the separate one.
    queue->sync([&] { queueCtx = mupdfContext(); });
    EXPECT_NE(queueCtx, nullptr);
    EXPECT_NE(queueCtx, ctx);
}

TEST_F(Bridge, EachNameGoesToItsHandler) {
    fz_context* ctx = mupdfContext();
    // Kept out of the table because only its open function is compared with the XHTML handler's,
    // so .xml may have a handler object of its own.
    const fz_document_handler* xmlHandler = recognizeDocument(ctx, "/a/b/notes.xml");
    struct Case {
        const char* name;
        const fz_document_handler* handler;
    } cases[] = {
        {"/x/report.pdf", &pdf_document_handler},
        {"/x/REPORT.PDF", &pdf_document_handler},
        {"/cache/123/doc.ybs", &ybs_document_handler},
        {"/x/other.ybs", &ybs_document_handler},
        {"/x/paper.xps", &xps_document_handler},
        {"/x/comic.cbz", &cbz_document_handler},
        {"/x/photo.png", &img_document_handler},
        {"/x/photo.jpg", &img_document_handler},
        {"/x/scan.tiff", &img_document_handler},
        {"/x/scan.tif", &img_document_handler},
        {"/x/page.html", &html_document_handler},
        {"/x/page.htm", &html_document_handler},
        {"/x/page.xhtml", &xhtml_document_handler},
        {"/x/book.epub", &epub_document_handler},
        {"/x/notes.txt", nullptr},
        {"/x/no-extension", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recognizeDocument(ctx, c.name), c.handler) << c.name;
    ASSERT_NE(xmlHandler, nullptr);
    EXPECT_EQ(xmlHandler->open, xhtml_document_handler.open) << "x.xml opens as XHTML";
    EXPECT_NE(xmlHandler, &ybs_document_handler);
}

TEST_F(Bridge, OpensEveryKindAndSetsInteractiveOnlyForPlainPdf) {
    struct Case {
        const char* file;
        bool interactive;
        // A positive number is the exact count; -2 only asks for at least one page.
        int pages;
    } cases[] = {
        {"plain.pdf", true, 1},        {"encrypted.pdf", false, 1}, {"three-pages.pdf", true, 3},
        {"small.xps", false, 1},       {"small.cbz", false, 2},     {"small.png", false, 1},
        {"small.html", false, -2},     {"small.xml", false, -2},    {"small.epub", false, -2},
    };
    for (const auto& c : cases) {
        auto ref = MuDocRef::create(fixture(c.file));
        ASSERT_NE(ref, nullptr) << c.file;
        EXPECT_EQ(ref->interactive(), c.interactive) << c.file;
        if (c.pages > 0)
            EXPECT_EQ(pageCount(ref), c.pages) << c.file;
        else
            EXPECT_GE(pageCount(ref), 1) << c.file;  // reflowed: depends on layout
    }
}

TEST_F(Bridge, FailedOpensGiveNoHolder) {
    test_support::TempDir dir;
    const std::string ybsWithoutIndex = dir.file("thing.ybs");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is opened.
    std::ofstream(ybsWithoutIndex) << "<ybs/>";
    for (const std::string& path : {fixture("notes.txt"), fixture("does-not-exist.pdf"), fixture("truncated.pdf"),
                                    dir.str(), ybsWithoutIndex, std::string()}) {
        std::shared_ptr<MuDocRef> ref;
        // Errors have to arrive as a null holder, never as an exception, whether the path is
        // missing, a folder, empty or of an unknown kind.
        EXPECT_NO_THROW(ref = MuDocRef::create(path)) << path;
        if (path == fixture("truncated.pdf") && ref) {
            // MuPDF may repair a cut-off PDF into an empty one; it must not
            // claim pages it does not have.
            EXPECT_LE(pageCount(ref), 0) << path;
            continue;
        }
        EXPECT_EQ(ref, nullptr) << path;
    }
}

TEST_F(Bridge, HolderReleasedBehindAQueuedRenderDropsAfterIt) {
    auto ref = MuDocRef::create(fixture("heavy.pdf"));
    ASSERT_NE(ref, nullptr);
    // The task gets the raw pointer, because capturing the holder would keep it alive and the
    // release below would no longer be the last one.
    fz_document* doc = ref->doc();
    std::atomic<bool> rendered{false};
    std::atomic<bool> failed{false};
    mupdfQueue()->async([doc, &rendered, &failed] {
        fz_context* ctx = mupdfContext();
        fz_page* page = nullptr;
        fz_pixmap* pix = nullptr;
        fz_device* dev = nullptr;
        // Errors leave fz_try by a long jump; fz_var keeps the values assigned inside it valid for
        // the clean-up.
        fz_var(page);
        fz_var(pix);
        fz_var(dev);
        fz_try(ctx) {
            page = fz_load_page(ctx, doc, 0);
            pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), fz_round_rect(fz_bound_page(ctx, page)), nullptr, 1);
            dev = fz_new_draw_device(ctx, fz_identity, pix);
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
            fz_close_device(ctx, dev);
        }
        // Runs after success and after an error alike. The drop functions accept null, so whatever
        // was not reached needs no check.
        fz_always(ctx) {
            fz_drop_device(ctx, dev);
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx) failed = true;
        // Set on both paths, so it only says that the task ended; failed tells whether the page
        // was drawn.
        rendered = true;
    });
    ref.reset();  // the drop is queued behind the render
    // The empty task runs last, so its end means that render and drop are over. It also keeps the
    // two flags on this stack alive until the render has stopped using them.
    mupdfQueue()->sync([] {});
    EXPECT_TRUE(rendered.load());
    EXPECT_FALSE(failed.load());
}

TEST_F(Bridge, SearchCountsHitsCapsAt500AndHandlesEmptyCases) {
    struct Case {
        const char* file;
        const char* needle;
        int hits;
    } cases[] = {
        {"plain.pdf", "plain", 1},
        {"plain.pdf", "absent words", 0},
        {"plain.pdf", "", 0},
        {"textless.pdf", "anything", 0},
        {"600-hits.pdf", "hit", 500},
    };
    for (const auto& c : cases) {
        auto ref = MuDocRef::create(fixture(c.file));
        ASSERT_NE(ref, nullptr) << c.file;
        // Both start with values that the checks below reject, so a search that sets neither
        // cannot pass.
        int hits = -1;
        bool failed = true;
        mupdfQueue()->sync([&] { hits = search_page_hits(ref->doc(), 0, c.needle, nullptr, &failed); });
        EXPECT_EQ(hits, c.hits) << c.file << " / " << c.needle;
        EXPECT_FALSE(failed) << c.file;
        if (hits > 0) {
            fz_rect first = search_hit_box(0);
            EXPECT_LT(first.x0, first.x1);
            EXPECT_LT(first.y0, first.y1);
            // Boxes are indexed from 0, so the count itself is the first index past the end: 500
            // for the capped file, though it has more matches.
            EXPECT_TRUE(fz_is_empty_rect(search_hit_box(hits))) << "beyond the count";
        } else {
            EXPECT_TRUE(fz_is_empty_rect(search_hit_box(0)));
        }
    }
}

TEST_F(Bridge, SearchOfAMissingPageReportsFailureAsNoHits) {
    auto ref = MuDocRef::create(fixture("plain.pdf"));
    ASSERT_NE(ref, nullptr);
    int hits = -1;
    bool failed = false;
    // Page 7 does not exist in this one-page file. The flag is what tells this failure from a
    // search without matches, since both give 0 hits.
    mupdfQueue()->sync([&] { hits = search_page_hits(ref->doc(), 7, "plain", nullptr, &failed); });
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(failed);
}

TEST(FitPageScale, FitsWholePixelsAndRefusesDegenerateSizes) {
    // The height limits the scale: 1000 / 792 is about 1.2626, against 1000 / 612 at about 1.634.
    // The width becomes 612 * 1.2626, about 772.7, cut to 772 whole pixels, so x is slightly
    // smaller than y.
    FitScale s = fit_page_scale(612, 792, 1000, 1000);
    EXPECT_FLOAT_EQ(s.x, 772.0f / 612.0f);
    EXPECT_FLOAT_EQ(s.y, 1000.0f / 792.0f);
    struct Case {
        float pw, ph, vw, vh;
    } degenerate[] = {
        {0, 792, 1000, 1000}, {612, 0, 1000, 1000}, {612, 792, 0, 1000}, {-1, 792, 1000, 1000},
        {NAN, 792, 1000, 1000}, {612, INFINITY, 1000, 1000},
    };
    for (const auto& c : degenerate) {
        FitScale d = fit_page_scale(c.pw, c.ph, c.vw, c.vh);
        EXPECT_EQ(d.x, 0.0f);
        EXPECT_EQ(d.y, 0.0f);
    }
}

TEST_F(Bridge, PixmapImageSharesSamplesAndDropsOnTheQueue) {
    fz_pixmap* pix = nullptr;
    mupdfQueue()->sync([&] {
        fz_context* ctx = mupdfContext();
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 3, 2, nullptr, 1);
        // Sets the colour parts to 200 and alpha to opaque, so the red value read back is 200 with
        // or without premultiplied alpha.
        fz_clear_pixmap_with_value(ctx, pix, 200);
    });
    const unsigned char* samples = fz_pixmap_samples(mupdfContext(), pix);
    {
        // The image takes over the pixmap, so the test never drops it itself. The inner block ends
        // the image's life before the queue is waited for.
        QImage image = image_from_pixmap(pix);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 3);
        EXPECT_EQ(image.height(), 2);
        // constBits is needed here: bits could detach the image and return a copy's address.
        EXPECT_EQ(image.constBits(), samples) << "no copy";
        EXPECT_EQ(qRed(image.pixel(1, 1)), 200);
    }
    mupdfQueue()->sync([] {});  // the drop ran there; ASan would catch a double free
    EXPECT_TRUE(image_from_pixmap(nullptr).isNull());
}
