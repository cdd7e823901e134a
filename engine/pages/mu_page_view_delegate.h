/*
 * Gives each request a page can raise its own virtual method with an empty body, so an implementer
 * overrides just the ones it handles. A gesture or menu choice starts in the overlay, which calls
 * with a null pageView, so a receiver placed directly behind the overlay must not dereference it.
 * Rectangles and points travel in page units, with the view's scale already divided out, and stay
 * valid when the view is resized.
 */
#pragma once
// What a page's selection overlay asks of its page view, and the page view,
// putting itself in as the page, of the document view controller. Every
// operation does nothing unless overridden; postilClickPoint answers false.

#include "engine/pages/section_model.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace pages {

class MuPageView;

class MuPageViewDelegate {
public:
    virtual ~MuPageViewDelegate() = default;

    virtual void firstPagePageView(MuPageView* pageView) {}
    virtual void lastPagePageView(MuPageView* pageView) {}
    virtual void printPDFPageView(MuPageView* pageView) {}
    virtual void saveFilePageView(MuPageView* pageView) {}
    // Words of one line are joined by spaces and lines by newlines; the text is empty when the
    // drag met no words.
    virtual void copySelectString(const QString& text, MuPageView* pageView) {}
    // Declared for the protocol's sake; nothing sends it and the page view
    // does not forward it.
    virtual void copySelectModel(const SectionModel& model, MuPageView* pageView) {}
    virtual void pasteSelectModel(const SectionModel& model, const QRectF& maxrect, MuPageView* pageView) {}
    // One rectangle per selected text line, not per word. The overlay sends the list unchecked for
    // the four markup kinds, so an implementer must accept an empty one.
    virtual void hightLightSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual void underlineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual void deletelineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual void wavylineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual void deletePostilSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual void deletePostilSelectPoint(const QPointF& point, MuPageView* pageView) {}
    // The overlay sends this with at least one rectangle.
    virtual void notePostilSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) {}
    virtual bool postilClickPoint(const QPointF& point, MuPageView* pageView) { return false; }
    virtual void postilClickModel(const SectionModel& model, MuPageView* pageView) {}
    virtual void showPDFInfoPageView(MuPageView* pageView) {}
    virtual void collectionPageView(MuPageView* pageView) {}
    virtual void showCollectionItemPageView(MuPageView* pageView) {}
    virtual void showEditMenu() {}
    virtual void hiddenEditMenu() {}
    virtual void entryWritingModelPageView(MuPageView* pageView) {}
    virtual void exitWritingModelPageView(MuPageView* pageView) {}
    virtual void entryRectangularModelPageView(MuPageView* pageView) {}
    virtual void exitRectangularModelPageView(MuPageView* pageView) {}
    // Width and height are both above zero, and the origin is the smaller corner whichever way the
    // drag went.
    virtual void rectangularPostilDrawingRect(const QRectF& rect, MuPageView* pageView) {}
    virtual void entryCircleModelPageView(MuPageView* pageView) {}
    virtual void exitCircleModelPageView(MuPageView* pageView) {}
    virtual void circlepostilDrawingRect(const QRectF& rect, MuPageView* pageView) {}
    virtual void entryStraightLineModelPageView(MuPageView* pageView) {}
    virtual void exitStraightLineModelPageView(MuPageView* pageView) {}
    // Exactly two points, start before end, and they differ.
    virtual void straightLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) {}
    virtual void entryArrowLineModelPageView(MuPageView* pageView) {}
    virtual void exitArrowLineModelPageView(MuPageView* pageView) {}
    virtual void arrowLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) {}
    virtual void changePostilWithSelectModel(const SectionModel& model, const QRectF& maxrect,
                                             MuPageView* pageView) {}
    // Points in drawing order, with at least two that differ; neighbours may repeat.
    virtual void strokePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) {}
    virtual void strokePostilChangeWidth(int width, MuPageView* pageView) {}
    virtual void strokePostilChangeColor(const QString& color, MuPageView* pageView) {}
};

}  // namespace pages
