/*
 * Fits pages into views and finds text on a page. A search builds structured text for the page,
 * looks for the needle in it and leaves the hits as boxes in a file-wide table, which
 * search_hit_box then reads by index. Each search resets that table, so boxes have to be fetched
 * before the next one starts.
 */
#include "engine/pages/page_search.h"

#include "engine/pages/mupdf_context.h"

#include <cmath>

namespace pages {
namespace {

// One table for the whole process, overwritten by each search; searches are
// serialised by the MuPDF queue and read before the next one is queued.
fz_rect g_hitBoxes[kMaxSearchHits];
int g_hitCount = 0;

bool usable(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

FitScale fit_page_scale(float pageWidth, float pageHeight, float viewWidth, float viewHeight) {
    if (!usable(pageWidth) || !usable(pageHeight) || !usable(viewWidth) || !usable(viewHeight))
        return {};
    const float s = std::fmin(viewWidth / pageWidth, viewHeight / pageHeight);
    FitScale result;
    // A 200 x 101 page in a 100 x 100 view gives s = 0.5; the height 50.5 is floored to 50, so y
    // is 50 / 101, slightly below x = 0.5.
    result.x = std::floor(pageWidth * s) / pageWidth;
    result.y = std::floor(pageHeight * s) / pageHeight;
    return result;
}

int search_page_hits(fz_document* doc, int pageNumber, const char* needle, fz_cookie* cookie,
                     bool* failed) {
    if (failed)
        *failed = false;
    // Reset ahead of the early returns, so an empty needle or a failed search does not leave the
    // previous hits readable.
    g_hitCount = 0;
    fz_context* ctx = mupdfContext();
    if (!ctx || !doc || !needle || !*needle)
        return 0;

    fz_page* page = nullptr;
    fz_stext_page* text = nullptr;
    fz_device* dev = nullptr;
    int count = 0;
    int error = 0;
    // Static storage keeps 500 quads off the stack, but also means two searches must not run at
    // once.
    static fz_quad quads[kMaxSearchHits];
    fz_var(page);
    fz_var(text);
    fz_var(dev);
    fz_var(count);
    fz_try(ctx) {
        page = fz_load_page(ctx, doc, pageNumber);
        fz_stext_options options = {};
        options.flags = FZ_STEXT_PRESERVE_WHITESPACE;
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
        dev = fz_new_stext_device(ctx, text, &options);
        fz_run_page(ctx, page, dev, fz_identity, cookie);
        fz_close_device(ctx, dev);
        count = fz_search_stext_page(ctx, text, needle, nullptr, quads, kMaxSearchHits);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        error = 1;
        count = 0;
    }
    if (error) {
        if (failed)
            *failed = true;
        return 0;
    }
    if (count > kMaxSearchHits)
        count = kMaxSearchHits;
    for (int i = 0; i < count; ++i)
        g_hitBoxes[i] = fz_rect_from_quad(quads[i]);
    g_hitCount = count;
    return count;
}

fz_rect search_hit_box(int i) {
    if (i < 0 || i >= g_hitCount)
        return fz_empty_rect;
    return g_hitBoxes[i];
}

}  // namespace pages
