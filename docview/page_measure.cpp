#include "docview/page_measure.h"

#include "engine/pages/mupdf_context.h"

#include <cmath>

namespace docview {

namespace {

// Shim: plain locals only between fz_try and fz_catch. Writes `count`
// bounds into `out` (allocated by the caller); false on a MuPDF error.
bool boundPages(fz_context* ctx, fz_document* doc, int count, PageSize* out) {
    int ok = 1;
    fz_page* page = nullptr;
    fz_var(ok);
    fz_var(page);
    fz_try(ctx) {
        for (int i = 0; i < count; ++i) {
            page = fz_load_page(ctx, doc, i);
            const fz_rect r = fz_bound_page(ctx, page);
            fz_drop_page(ctx, page);
            page = nullptr;
            const double w = double(r.x1) - r.x0, h = double(r.y1) - r.y0;
            out[i].width = std::isfinite(w) && w > 0 ? w : 0;
            out[i].height = std::isfinite(h) && h > 0 ? h : 0;
        }
    }
    fz_catch(ctx) {
        fz_drop_page(ctx, page);
        ok = 0;
    }
    return ok != 0;
}

// Shim: -1 on an error or for a document that still needs its password.
int countPages(fz_context* ctx, fz_document* doc) {
    int count = -1;
    fz_var(count);
    fz_try(ctx) {
        if (!fz_needs_password(ctx, doc))
            count = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx) count = -1;
    return count;
}

}  // namespace

std::optional<std::vector<PageSize>> measurePages(fz_document* doc) {
    fz_context* ctx = pages::mupdfContext();
    if (!ctx || !doc)
        return std::nullopt;
    if (auto* queue = pages::mupdfQueue(); queue && !queue->isCurrent())
        queue->sync([] {});
    const int count = countPages(ctx, doc);
    if (count < 0)
        return std::nullopt;
    std::vector<PageSize> sizes(static_cast<std::size_t>(count));
    if (count > 0 && !boundPages(ctx, doc, count, sizes.data()))
        return std::nullopt;
    return sizes;
}

}  // namespace docview
