/*
 * Paints translucent boxes over a page for search hits or links, and turns a tap on a link box
 * into its target. Boxes stay in page units: painting multiplies them by the fit scale and tapping
 * divides the point by it, so both agree at whatever size the widget has. Box, page number and
 * address sit in three lists matched by index. Nothing is painted until the page size is positive.
 * The last function is separate and captures a PDF annotation's type and bounds.
 */
#include "engine/pages/mu_hit_view.h"

#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_search.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pages {
namespace {

const QColor kSearchColor = QColor::fromRgbF(37 / 255.0f, 114 / 255.0f, 172 / 255.0f, 0.5f);
const QColor kLinkColor = QColor::fromRgbF(172 / 255.0f, 114 / 255.0f, 37 / 255.0f, 0.5f);

// Shim: the page an internal link goes to, or -1.
int resolveLinkPage(fz_context* ctx, fz_document* doc, const char* uri) {
    int page = -1;
    fz_var(page);
    // Resolving gives a chapter and page pair, which is flattened into one page number for the
    // whole document.
    fz_try(ctx) {
        page = fz_page_number_from_location(ctx, doc, fz_resolve_link(ctx, doc, uri, nullptr, nullptr));
    }
    fz_catch(ctx) {
        page = -1;
    }
    return page;
}

}  // namespace

MuHitView::MuHitView(QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setGeometry(0, 0, 100, 100);
    // The overlay only shows; presses go to the selection overlay below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

MuHitView::MuHitView(int count, const std::vector<fz_rect>& boxes, fz_document* /*doc*/, QWidget* parent)
    : MuHitView(kSearchColor, parent) {
    // A negative count is raised to 0 before the cast, which would otherwise make it huge. The
    // smallest limit wins: a count of 5 with 3 boxes gives 3.
    const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(std::max(count, 0)),
                                                  static_cast<std::size_t>(kMaxRects), boxes.size()});
    hitRects_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const fz_rect& b = boxes[i];
        // MuPDF stores two corners, Qt a corner and a size: x0 = 10 and x1 = 60 become x = 10,
        // width = 50.
        hitRects_.emplace_back(double(b.x0), double(b.y0), double(b.x1) - double(b.x0),
                               double(b.y1) - double(b.y0));
    }
    // Search hits have no target, so a tap on one falls through both checks in handleTap and gives
    // null.
    linkPage_.assign(n, -1);
    linkUrl_.assign(n, std::string());
}

MuHitView* MuHitView::withLinks(fz_link* links, fz_document* doc, QWidget* parent) {
    auto* view = new MuHitView(kLinkColor, parent);
    fz_context* ctx = mupdfContext();
    // Without a context the caller still gets a view, just one with no boxes.
    if (!ctx)
        return view;
    for (fz_link* link = links; link && view->hitCount() < kMaxRects; link = link->next) {
        if (!link->uri)
            continue;
        int page = -1;
        std::string url;
        if (fz_is_external_link(ctx, link->uri)) {
            url = link->uri;
        } else if (doc) {
            page = resolveLinkPage(ctx, doc, link->uri);
            // A link whose page cannot be resolved gets no box, so no highlight promises a target
            // that is missing.
            if (page < 0)
                continue;
        } else {
            continue;
        }
        const fz_rect& r = link->rect;
        view->hitRects_.emplace_back(double(r.x0), double(r.y0), double(r.x1) - double(r.x0),
                                     double(r.y1) - double(r.y0));
        // The three lists must grow together, since handleTap uses one index for all of them.
        view->linkPage_.push_back(page);
        view->linkUrl_.push_back(std::move(url));
    }
    return view;
}

void MuHitView::setPageSize(QSizeF size) {
    pageSize_ = size;
    // The scale depends on the page size, so the boxes have to be painted again.
    update();
}

std::shared_ptr<MuTapResult> MuHitView::handleTap(QPointF point) const {
    const FitScale fit = fit_page_scale(float(pageSize_.width()), float(pageSize_.height()), float(width()),
                                        float(height()));
    if (fit.x <= 0 || fit.y <= 0)
        return nullptr;
    // Brings the tap into page units: at a scale of 1.5, a tap at x = 300 tests x = 200.
    const QPointF p(point.x() / fit.x, point.y() / fit.y);
    // Where boxes overlap, the earliest one in the list that has a target wins.
    for (std::size_t i = 0; i < hitRects_.size(); ++i) {
        if (!hitRects_[i].contains(p))
            continue;
        if (linkPage_[i] >= 0)
            return std::make_shared<MuTapResultInternalLink>(linkPage_[i]);
        if (!linkUrl_[i].empty())
            return std::make_shared<MuTapResultExternalLink>(QString::fromStdString(linkUrl_[i]));
    }
    return nullptr;
}

void MuHitView::paintEvent(QPaintEvent*) {
    // Written as !(x > 0) so that a NaN size is turned away too.
    if (hitRects_.empty() || !(pageSize_.width() > 0) || !(pageSize_.height() > 0))
        return;
    const FitScale fit = fit_page_scale(float(pageSize_.width()), float(pageSize_.height()), float(width()),
                                        float(height()));
    if (fit.x <= 0 || fit.y <= 0)
        return;
    // One winding path of all boxes, filled once: where boxes overlap the
    // colour is laid down once, not darkened by each box.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& r : hitRects_)
        path.addRect(QRectF(r.x() * fit.x, r.y() * fit.y, r.width() * fit.x, r.height() * fit.y));
    QPainter painter(this);
    painter.fillPath(path, color_);
}

std::shared_ptr<MuAnnotation> MuAnnotation::annotFromAnnot(pdf_annot* annot, fz_page* /*page*/) {
    fz_context* ctx = mupdfContext();
    if (!ctx || !annot)
        return nullptr;
    int type = -1;
    fz_rect bounds = fz_empty_rect;
    // Set in the catch block, so fz_var keeps it reliable. The type and bounds need none, because
    // they are read just when nothing was thrown.
    int failed = 0;
    fz_var(failed);
    fz_try(ctx) {
        type = pdf_annot_type(ctx, annot);
        bounds = pdf_bound_annot(ctx, annot);
    }
    fz_catch(ctx) {
        failed = 1;
    }
    if (failed)
        return nullptr;
    // Hands over the type and a rectangle, not the annotation pointer.
    return std::shared_ptr<MuAnnotation>(new MuAnnotation(
        type, QRectF(bounds.x0, bounds.y0, double(bounds.x1) - bounds.x0, double(bounds.y1) - bounds.y0)));
}

}  // namespace pages
