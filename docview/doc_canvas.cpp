/*
 * Shows a window onto a document held in virtual coordinates, with origin_ as the one truth about
 * the scroll position. A scroll request enters at scrollPoint, which clamps it, stores it, pushes
 * it to the bars and moves the placed children before it signals. Bar movement by the user comes
 * back through scrollContentsBy and ends in the same scrollPoint, so both routes obey the same
 * limits. The syncing_ flag keeps the canvas's own bar updates from being taken for user input.
 */
#include "docview/doc_canvas.h"

#include "widgets/hex_color.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace docview {

namespace {
// A dynamic property on a child keeps its document frame and also marks it as placed by the
// canvas; placeAll skips children without it.
constexpr const char* kFrameProperty = "docviewFrame";

// Clamps before the cast, as a double beyond int's range has no defined conversion; 2.0e9 still
// fits a 32-bit int.
int barValue(double v) {
    return static_cast<int>(std::clamp(std::floor(v), 0.0, 2.0e9));
}
}  // namespace

DocCanvas::DocCanvas(QWidget* parent) : QAbstractScrollArea(parent), backView_(new widgets::MuBackView) {
    // The scroll area takes ownership of its viewport, so backView_ is not deleted here.
    setViewport(backView_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = backView_->palette();
    palette.setColor(QPalette::Window, widgets::colorWithHexString("#f4f4f4"));
    backView_->setPalette(palette);
    backView_->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// Refreshes the bars only; origin_ keeps its value until the next scrollPoint clamps it.
void DocCanvas::setDocumentSize(QSizeF size) {
    documentSize_ = size;
    updateScrollBars();
}

void DocCanvas::setVisibleSize(QSizeF size) {
    visibleSize_ = size;
    updateScrollBars();
}

// A 3000-high document in an 800-high area allows y from 0 to 2200; a document smaller than the
// area allows only 0, and a non-finite coordinate becomes 0.
QPointF DocCanvas::clamped(QPointF point) const {
    const double maxX = std::max(0.0, documentSize_.width() - visibleSize_.width());
    const double maxY = std::max(0.0, documentSize_.height() - visibleSize_.height());
    auto fix = [](double v, double hi) { return std::isfinite(v) ? std::clamp(v, 0.0, hi) : 0.0; };
    return {fix(point.x(), maxX), fix(point.y(), maxY)};
}

void DocCanvas::scrollPoint(QPointF point) {
    const QPointF next = clamped(point);
    const bool moved = next != origin_;
    origin_ = next;
    updateScrollBars();
    placeAll();
    if (moved)
        emit originChanged();
}

void DocCanvas::setHorizontalScrollerShown(bool shown) {
    setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DocCanvas::placeView(QWidget* view, const QRectF& frame) {
    // Stores the unscrolled frame, so repeated placing starts from exact values and rounding does
    // not build up.
    view->setProperty(kFrameProperty, frame);
    const QRectF shown = frame.translated(-origin_);
    view->setGeometry(QRect(static_cast<int>(std::floor(shown.x())), static_cast<int>(std::floor(shown.y())),
                            static_cast<int>(std::ceil(shown.width())), static_cast<int>(std::ceil(shown.height()))));
}

QRectF DocCanvas::documentFrame(const QWidget* view) {
    return view->property(kFrameProperty).toRectF();
}

void DocCanvas::placeAll() {
    for (QObject* child : backView_->children()) {
        auto* view = qobject_cast<QWidget*>(child);
        if (view && view->property(kFrameProperty).isValid())
            placeView(view, documentFrame(view));
    }
}

void DocCanvas::updateScrollBars() {
    // Setting a range or value can call scrollContentsBy at once, while the bars are only half
    // updated.
    syncing_ = true;
    const double maxX = std::max(0.0, documentSize_.width() - visibleSize_.width());
    const double maxY = std::max(0.0, documentSize_.height() - visibleSize_.height());
    // Rounded up so that a fractional end can be reached: 2200.4 gives a range to 2201, which
    // scrollPoint clamps back to 2200.4.
    verticalScrollBar()->setRange(0, barValue(std::ceil(maxY)));
    verticalScrollBar()->setPageStep(std::max(1, barValue(visibleSize_.height())));
    verticalScrollBar()->setValue(barValue(origin_.y()));
    horizontalScrollBar()->setRange(0, barValue(std::ceil(maxX)));
    horizontalScrollBar()->setPageStep(std::max(1, barValue(visibleSize_.width())));
    horizontalScrollBar()->setValue(barValue(origin_.x()));
    syncing_ = false;
}

void DocCanvas::scrollContentsBy(int, int) {
    // The user moved a scroll bar (drag, wheel, keys): the bars lead.
    if (syncing_)
        return;
    // Takes over only an axis whose bar left the floored origin, so the other keeps its fraction:
    // from (10.6, 50.5), a vertical bar at 70 gives (10.6, 70).
    QPointF next(origin_);
    if (barValue(origin_.x()) != horizontalScrollBar()->value())
        next.setX(horizontalScrollBar()->value());
    if (barValue(origin_.y()) != verticalScrollBar()->value())
        next.setY(verticalScrollBar()->value());
    scrollPoint(next);
}

void DocCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeAll();
}

}  // namespace docview
