/*
 * Turns a page of an open document into pixels in two stages that share one PageRenderState: the
 * page is loaded and recorded into two display lists, then the lists are replayed for each render.
 * ensureDisplaylists loads the page itself through ensurePageLoaded, while renderPagePixmap
 * records nothing and gives null until both lists exist, so recording has to come first. The lists
 * are recorded untransformed, in page space, so another zoom or clip needs only a new replay.
 * dropPageRenderState ends the cycle and leaves the state ready to be filled again.
 */
#include "engine/pages/page_render.h"

#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_search.h"

#include <mupdf/pdf.h>

#include <climits>
#include <cmath>

namespace pages {
namespace {

// Runs one part of the page into a new display list; null on error.
// `annotations` selects the annotations and widgets instead of the contents.
fz_display_list* recordList(fz_context* ctx, fz_page* page, bool annotations) {
    fz_display_list* list = nullptr;
    fz_device* dev = nullptr;
    fz_var(list);
    fz_var(dev);
    fz_try(ctx) {
        if (annotations) {
            // Appearance streams of changed annotations are rebuilt first.
            if (pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page))
                pdf_update_page(ctx, pdfPage);
        }
        list = fz_new_display_list(ctx, fz_bound_page(ctx, page));
        dev = fz_new_list_device(ctx, list);
        if (annotations) {
            fz_run_page_annots(ctx, page, dev, fz_identity, nullptr);
            fz_run_page_widgets(ctx, page, dev, fz_identity, nullptr);
        } else {
            fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
        }
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        // Reached after success and error alike; dropping a null device does nothing, so a failure
        // before the device was made needs no case of its own.
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx) {
        // A partly recorded list must not be replayed, so it is dropped and null goes back, which
        // ensureDisplaylists reads as still missing.
        fz_drop_display_list(ctx, list);
        list = nullptr;
    }
    return list;
}

// A pixel coordinate from points: truncated toward zero, worked in double so
// that a huge page size is caught here instead of wrapping in the int.
bool pixelCoordinate(double pixels, int& out) {
    // Truncating before the range test lets 2147483647.5 pass as 2147483647. NaN and infinity fail
    // the finite test; casting them to int would be undefined.
    const double v = std::trunc(pixels);
    if (!std::isfinite(v) || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int countDocumentPages(fz_document* doc) {
    fz_context* ctx = mupdfContext();
    if (!ctx || !doc)
        return -1;
    int count = -1;
    fz_var(count);
    fz_try(ctx) {
        count = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx) {
        count = -1;
    }
    return count;
}

bool ensurePageLoaded(fz_document* doc, int number, PageRenderState& state) {
    if (state.page)
        return true;
    fz_context* ctx = mupdfContext();
    if (!ctx || !doc)
        return false;
    fz_page* page = nullptr;
    fz_rect bounds = fz_empty_rect;
    fz_var(page);
    fz_try(ctx) {
        page = fz_load_page(ctx, doc, number);
        bounds = fz_bound_page(ctx, page);
    }
    fz_catch(ctx) {
        fz_drop_page(ctx, page);
        page = nullptr;
    }
    if (!page)
        return false;
    // The state is written only after both loading and measuring succeeded, so a failure leaves it
    // untouched and a later call can try again.
    state.page = page;
    state.pageWidth = static_cast<double>(bounds.x1) - bounds.x0;
    state.pageHeight = static_cast<double>(bounds.y1) - bounds.y0;
    return true;
}

bool ensureDisplaylists(fz_document* doc, int number, PageRenderState& state) {
    if (!ensurePageLoaded(doc, number, state))
        return false;
    fz_context* ctx = mupdfContext();
    if (!state.pageList)
        state.pageList = recordList(ctx, state.page, false);
    if (!state.annotList)
        state.annotList = recordList(ctx, state.page, true);
    return state.pageList && state.annotList;
}

void dropPageRenderState(PageRenderState& state) {
    fz_context* ctx = mupdfContext();
    if (!ctx)
        return;
    fz_drop_display_list(ctx, state.pageList);
    fz_drop_display_list(ctx, state.annotList);
    fz_drop_page(ctx, state.page);
    // Cleared pointers make a second call harmless and let ensurePageLoaded load afresh instead of
    // returning a dropped page.
    state.pageList = nullptr;
    state.annotList = nullptr;
    state.page = nullptr;
}

fz_pixmap* renderPagePixmap(const PageRenderState& state, double targetWidth, double targetHeight,
                            const PointRect& rect, float scale) {
    fz_context* ctx = mupdfContext();
    if (!ctx || !state.pageList || !state.annotList)
        return nullptr;
    // The scale is multiplied in before the fit, so the rounding to whole pixels happens at the
    // final pixel size and not in points.
    const FitScale fit = fit_page_scale(static_cast<float>(state.pageWidth), static_cast<float>(state.pageHeight),
                                        static_cast<float>(targetWidth * scale),
                                        static_cast<float>(targetHeight * scale));
    fz_irect box;
    const double k = scale;
    // Each edge is truncated by itself, not the width: x 10.3 and width 5.4 at scale 2 give edges
    // 20.6 and 31.4, so the box runs from 20 to 31.
    if (!pixelCoordinate(rect.x * k, box.x0) || !pixelCoordinate(rect.y * k, box.y0) ||
        !pixelCoordinate(rect.x * k + rect.width * k, box.x1) ||
        !pixelCoordinate(rect.y * k + rect.height * k, box.y1))
        return nullptr;
    // Width and height must fit an int too.
    if (box.x1 <= box.x0 || box.y1 <= box.y0 || static_cast<double>(box.x1) - box.x0 > INT_MAX ||
        static_cast<double>(box.y1) - box.y0 > INT_MAX)
        return nullptr;
    const fz_matrix ctm = fz_scale(fit.x, fit.y);
    const fz_rect clip = fz_rect_from_irect(box);

    fz_pixmap* pixmap = nullptr;
    fz_device* dev = nullptr;
    fz_var(pixmap);
    fz_var(dev);
    fz_try(ctx) {
        // RGB plus the alpha channel asked for by the last argument makes the four components that
        // image_from_pixmap insists on.
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        // The pixmap carries the box's own origin, so the device needs no shift; the page scaling
        // comes in with each replay.
        dev = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_display_list(ctx, state.pageList, dev, ctm, clip, nullptr);
        // Replayed second, so that annotations and widgets paint over the contents.
        fz_run_display_list(ctx, state.annotList, dev, ctm, clip, nullptr);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pixmap);
        pixmap = nullptr;
    }
    return pixmap;
}

}  // namespace pages
