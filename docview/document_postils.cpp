// The document view's annotation requests: each page-view delegate method
// hands its request, in page coordinates, to the document's annotation
// operations with the page view it came from.
#include "docview/mu_document_controller.h"

#include <QPointer>

namespace docview {
namespace {

using annotation_file::PageList;
using annotation_file::Point;
using annotation_file::Rect;

// A page view as the operations see it. Page views are deleted when they
// scroll away, so the view is held by a pointer that goes null with it; the
// page index stays, for the page list.
class PagePostils : public annotations::PostilPageView {
public:
    // Reads the number from the view at once, so the view must not be null here; onPage checks
    // that before it builds one.
    explicit PagePostils(pages::MuPageView* view) : view_(view), number_(view->number()) {}
    int number() const override { return number_; }
    // This and the two updates below quietly do nothing once the view is gone, so an operation
    // that finishes late needs no check of its own.
    void updateTextSelectViewWithRects(const PageList& records) override {
        if (view_)
            view_->updateTextSelectViewWithRects(records);
    }
    void setupTextSelectViewWithRects(const PageList& records) override {
        if (view_)
            view_->setupTextSelectViewWithRects(records);
    }
    void updateTextSelectViewWithSectionModel(const annotation_file::RecordPtr& record) override {
        if (view_)
            view_->updateTextSelectViewWithSectionModel(record);
    }
    // The adapter that onPage passes lives on the stack and ends with the request. An operation
    // that needs the page afterwards must hold this heap copy, which tracks the same view and
    // keeps the same number.
    std::shared_ptr<PostilPageView> keep() override { return std::make_shared<PagePostils>(*this); }

private:
    // Cleared by Qt when the view is destroyed; test it before each use.
    QPointer<pages::MuPageView> view_;
    int number_;
};

// The operations use their own plain geometry types, so Qt's are converted here, field by field
// and without scaling or rounding.
Rect toRect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Keeps order and count; an empty list stays empty and is still passed on.
std::vector<Rect> toRects(const std::vector<QRectF>& rects) {
    std::vector<Rect> out;
    out.reserve(rects.size());
    for (const QRectF& r : rects)
        out.push_back(toRect(r));
    return out;
}

// Keeps the order of the points, since a stroke or a line is described by their sequence.
std::vector<Point> toPoints(const std::vector<QPointF>& points) {
    std::vector<Point> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back({p.x(), p.y()});
    return out;
}

// Runs the request with the page view as the operations take it; a request
// without a page view has no page and does nothing.
template <typename Request>
auto onPage(MuDocumentController& controller, pages::MuPageView* view, Request request) {
    using Result = decltype(request(*controller.postils(), std::declval<PagePostils&>()));
    // Result() is false for a request that returns bool and is also valid for void, so one
    // template serves both kinds.
    if (!view)
        return Result();
    // A local adapter is enough because the request runs before this function returns.
    PagePostils page(view);
    return request(*controller.postils(), page);
}

using Ops = annotations::PostilOperations;
using Page = annotations::PostilPageView;

}  // namespace

// Creates the operations on first use, then returns the same object until setupPostils replaces
// it. The result refers to the member itself, so a caller that must hold on to one particular
// object has to copy the shared pointer.
const std::shared_ptr<annotations::PostilOperations>& MuDocumentController::postils() {
    // Before the document has opened: no records and no pages.
    if (!postils_) {
        postils_ = annotations::PostilOperations::create(manager_, 0);
        // The tools are optional; without them the operations get no tool host here.
        if (annotationTools_)
            postils_->setToolHost(annotationTools_->postilToolHost());
    }
    return postils_;
}

// Replaces whatever postils() made earlier with operations sized to the current page count, so the
// count must be known before this call. The tool host is set again because it was given to the
// replaced object, not to this one.
void MuDocumentController::setupPostils() {
    postils_ = annotations::PostilOperations::create(manager_, pageCount());
    if (annotationTools_)
        postils_->setToolHost(annotationTools_->postilToolHost());
}

void MuDocumentController::pasteSelectModel(const pages::SectionModel& model, const QRectF& maxrect,
                                             pages::MuPageView* pageView) {
    // The lambdas here and below capture by reference, which holds only because onPage calls them
    // before it returns. Code that stores or defers a request would have to copy the arguments
    // instead.
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.pasteSelectModel(model, toRect(maxrect), p); });
}

// This and the next four methods differ only in the operation they name; each converts the whole
// list of rectangles and sends it as one request.
void MuDocumentController::hightLightSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.hightLightSelectRects(toRects(rects), p); });
}

void MuDocumentController::underlineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.underlineSelectRects(toRects(rects), p); });
}

void MuDocumentController::deletelineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.deletelineSelectRects(toRects(rects), p); });
}

void MuDocumentController::wavylineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.wavylineSelectRects(toRects(rects), p); });
}

void MuDocumentController::deletePostilSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.deletePostilSelectRects(toRects(rects), p); });
}

// Picks by a single point where the method above takes rectangles; the braces build the
// operations' own Point from x and y.
void MuDocumentController::deletePostilSelectPoint(const QPointF& point, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.deletePostilSelectPoint({point.x(), point.y()}, p); });
}

void MuDocumentController::notePostilSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.notePostilSelectRects(toRects(rects), p); });
}

bool MuDocumentController::postilClickPoint(const QPointF& point, pages::MuPageView* pageView) {
    // The operation's answer goes back to the page view; without a page view the answer is false.
    return onPage(*this, pageView, [&](Ops& o, Page& p) { return o.postilClickPoint({point.x(), point.y()}, p); });
}

// The model is passed on unconverted, as the operations take the same SectionModel type.
void MuDocumentController::postilClickModel(const pages::SectionModel& model, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.postilClickModel(model, p); });
}

// The tool entries and exits take nothing but the page view.
#define POSTIL_TOOL_REQUEST(name)                                              \
    void MuDocumentController::name(pages::MuPageView* pageView) {            \
        onPage(*this, pageView, [&](Ops& o, Page& p) { o.name(p); });         \
    }
// Each line defines a method that calls the operation of the same name, so a new entry needs that
// name declared in the controller and in the operations alike.
POSTIL_TOOL_REQUEST(entryWritingModelPageView)
POSTIL_TOOL_REQUEST(exitWritingModelPageView)
POSTIL_TOOL_REQUEST(entryRectangularModelPageView)
POSTIL_TOOL_REQUEST(exitRectangularModelPageView)
POSTIL_TOOL_REQUEST(entryCircleModelPageView)
POSTIL_TOOL_REQUEST(exitCircleModelPageView)
POSTIL_TOOL_REQUEST(entryStraightLineModelPageView)
POSTIL_TOOL_REQUEST(exitStraightLineModelPageView)
POSTIL_TOOL_REQUEST(entryArrowLineModelPageView)
POSTIL_TOOL_REQUEST(exitArrowLineModelPageView)
#undef POSTIL_TOOL_REQUEST

void MuDocumentController::rectangularPostilDrawingRect(const QRectF& rect, pages::MuPageView* pageView) {
    // The rectangle is sent as drawn; toRect does not normalize it, so a negative width or height
    // would reach the operation unchanged.
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.rectangularPostilDrawingRect(toRect(rect), p); });
}

void MuDocumentController::circlepostilDrawingRect(const QRectF& rect, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.circlepostilDrawingRect(toRect(rect), p); });
}

void MuDocumentController::straightLinePostilDrawingPoints(const std::vector<QPointF>& points,
                                                           pages::MuPageView* pageView) {
    // The number of points is not checked here; the operation receives as many as the page view
    // sent.
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.straightLinePostilDrawingPoints(toPoints(points), p); });
}

void MuDocumentController::arrowLinePostilDrawingPoints(const std::vector<QPointF>& points,
                                                        pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.arrowLinePostilDrawingPoints(toPoints(points), p); });
}

void MuDocumentController::changePostilWithSelectModel(const pages::SectionModel& model, const QRectF& maxrect,
                                                       pages::MuPageView* pageView) {
    // Carries both the changed model and its rectangle; only the rectangle needs converting.
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.changePostilWithSelectModel(model, toRect(maxrect), p); });
}

void MuDocumentController::strokePostilDrawingPoints(const std::vector<QPointF>& points,
                                                     pages::MuPageView* pageView) {
    // The whole stroke goes over in one call, as a newly built list that does not depend on the
    // page view's own.
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.strokePostilDrawingPoints(toPoints(points), p); });
}

void MuDocumentController::strokePostilChangeWidth(int width, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.strokePostilChangeWidth(width, p); });
}

// The colour travels as text and is not parsed here; toStdString gives it as UTF-8.
void MuDocumentController::strokePostilChangeColor(const QString& color, pages::MuPageView* pageView) {
    onPage(*this, pageView, [&](Ops& o, Page& p) { o.strokePostilChangeColor(color.toStdString(), p); });
}

// Has no page view, so it bypasses onPage and calls the operations directly. Through postils()
// this works before setupPostils too, on an object with no pages.
void MuDocumentController::exitNoteModel() {
    postils()->exitNoteModel();
}

// The page is named by its number rather than by a view, so records can be synchronized for a page
// that has no view at the moment.
void MuDocumentController::synchronousPostils(const annotation_file::PostilList& dicts, int page) {
    postils()->synchronousPostils(dicts, page);
}

// Same route as above, for records that arrive as dictionaries keyed by string.
void MuDocumentController::synchronousPostilsWithDicts(
    const std::map<std::string, annotation_file::INISectionModel::Dictionary>& dicts, int page) {
    postils()->synchronousPostilsWithDicts(dicts, page);
}

}  // namespace docview
