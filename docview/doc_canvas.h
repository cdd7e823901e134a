#pragma once
// The scrolling canvas of a document view. The strip of pages can be far
// taller than any widget may be (a thousand pages at a high zoom), so the
// canvas keeps the document in virtual coordinates: a document size and a
// visible origin in double precision. Its viewport, the page backdrop, holds
// only the page views near the visible area, each placed at its document
// frame less the origin; the scroll bars mirror the origin.
//
// Every change of the origin is reported at once by originChanged(), in the
// middle of the scroll, as the document view's visible pass expects.

#include "widgets/simple_views.h"

#include <QAbstractScrollArea>
#include <QPointF>
#include <QRectF>

namespace docview {

class DocCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DocCanvas(QWidget* parent = nullptr);

    widgets::MuBackView* backView() const { return backView_; }

    // The document view's size, in points.
    QSizeF documentSize() const { return documentSize_; }
    void setDocumentSize(QSizeF size);

    // The area the scroll range is measured against. The document view sets
    // it from its layout (width, height less the tool bar) so that a scroll
    // made before the canvas is shown clamps as it will once shown.
    QSizeF visibleSize() const { return visibleSize_; }
    void setVisibleSize(QSizeF size);

    // The visible origin.
    QPointF origin() const { return origin_; }
    // Scrolls so that `point` is the origin, clamped to the document.
    void scrollPoint(QPointF point);

    void setHorizontalScrollerShown(bool shown);

    // Places a child of the backdrop at its document frame.
    void placeView(QWidget* view, const QRectF& frame);
    static QRectF documentFrame(const QWidget* view);

signals:
    void originChanged();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();
    void placeAll();
    QPointF clamped(QPointF point) const;

    widgets::MuBackView* backView_;
    QSizeF documentSize_;
    QSizeF visibleSize_;
    QPointF origin_;
    bool syncing_ = false;
};

}  // namespace docview
