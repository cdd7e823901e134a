#pragma once
// The view of one page of an open document in the document view's strip of
// pages. It renders the page with its annotations on the MuPDF queue, once
// as a whole-page image fitted to the page's unscaled size and, when zoomed
// in, once more as a sharp tile of only the visible part; it hosts the text
// selection overlay and the search-hit overlay, and forwards every request
// of the overlay to its delegate with itself as the page.
//
// The document view decides when to render; the view never does by itself.
// Everything here is called on the GUI thread. Queued work holds only the
// view's render state and a guarded pointer, never the view itself, so the
// view can go at any time; its page and lists are dropped on the queue after
// every task it queued.

#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_page_view_delegate.h"
#include "engine/pages/mu_word.h"
#include "engine/pages/section_model.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <mupdf/fitz.h>

#include <functional>
#include <memory>
#include <vector>

namespace pages {

class MuHitView;
class MuTextSelectOverlay;

class MuPageView : public QWidget, public MuPageViewDelegate {
public:
    // Runs on the MuPDF queue with every new whole-page image: it must not
    // touch a view.
    using BackImage = std::function<void(const QImage&)>;

    MuPageView(const QRect& frame, std::shared_ptr<MuDocRef> docRef, int number, BackImage backImage,
               QWidget* parent = nullptr);
    ~MuPageView() override;

    // A plain whole-page render for the page's unscaled size.
    void loadPageWithSize(QSizeF size);
    // The full render once the position has settled: the whole-page image if
    // none was made yet and, at a zoom above 1, a tile of `frame`, the
    // visible part in the view's own coordinates.
    void reSizeImageWithSize(QSizeF size, QRectF frame, double scale);

    int number() const { return number_; }

    // Shows the first min(count, 500) hit boxes of a search of this page.
    void showSearchResults(int count, const std::vector<fz_rect>& boxes);
    void clearSearchResults();

    // Annotation records for the overlay, passed behind the queued word
    // extraction so they arrive after the overlay is made. An empty list
    // clears the overlay's records through setup and is ignored by update.
    void setupTextSelectViewWithRects(const SectionModels& models);
    void updateTextSelectViewWithRects(const SectionModels& models);
    void updateTextSelectViewWithSectionModel(const SectionModel& model);
    void resetSelectTextFrame();

    // Queues the word extraction; the overlay is made when the words arrive
    // unless one exists by then.
    void textSelectModeOn();
    void textSelectModeOff();

    MuPageViewDelegate* delegate() const { return delegate_; }
    void setDelegate(MuPageViewDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<MuDocRef>& docRef() const { return docRef_; }
    const BackImage& backImage() const { return backImage_; }
    void setBackImage(BackImage block) { backImage_ = std::move(block); }

    const QImage& pageImage() const { return pageImage_; }
    const QImage& titleImage() const { return titleImage_; }
    QRectF titleFrame() const { return titleFrame_; }
    double titleScale() const { return titleScale_; }
    QWidget* tileView() const { return tileView_; }
    QWidget* indicator() const { return indicator_; }
    MuTextSelectOverlay* textSelectView() const { return textSelectView_; }
    MuHitView* hitView() const { return hitView_; }
    // The page's size in page space as last handed over; empty until then.
    QSizeF pageSize() const { return pageSize_; }

    // The overlay's requests, forwarded to the delegate with this view as the
    // page (the two edit-menu ones as they are). copySelectModel is not
    // forwarded.
    void firstPagePageView(MuPageView* pageView) override;
    void lastPagePageView(MuPageView* pageView) override;
    void printPDFPageView(MuPageView* pageView) override;
    void saveFilePageView(MuPageView* pageView) override;
    void copySelectString(const QString& text, MuPageView* pageView) override;
    void pasteSelectModel(const SectionModel& model, const QRectF& maxrect, MuPageView* pageView) override;
    void hightLightSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    void underlineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    void deletelineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    void wavylineSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    void deletePostilSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    void deletePostilSelectPoint(const QPointF& point, MuPageView* pageView) override;
    void notePostilSelectRects(const std::vector<QRectF>& rects, MuPageView* pageView) override;
    bool postilClickPoint(const QPointF& point, MuPageView* pageView) override;
    void postilClickModel(const SectionModel& model, MuPageView* pageView) override;
    void showPDFInfoPageView(MuPageView* pageView) override;
    void collectionPageView(MuPageView* pageView) override;
    void showCollectionItemPageView(MuPageView* pageView) override;
    void showEditMenu() override;
    void hiddenEditMenu() override;
    void entryWritingModelPageView(MuPageView* pageView) override;
    void exitWritingModelPageView(MuPageView* pageView) override;
    void entryRectangularModelPageView(MuPageView* pageView) override;
    void exitRectangularModelPageView(MuPageView* pageView) override;
    void rectangularPostilDrawingRect(const QRectF& rect, MuPageView* pageView) override;
    void entryCircleModelPageView(MuPageView* pageView) override;
    void exitCircleModelPageView(MuPageView* pageView) override;
    void circlepostilDrawingRect(const QRectF& rect, MuPageView* pageView) override;
    void entryStraightLineModelPageView(MuPageView* pageView) override;
    void exitStraightLineModelPageView(MuPageView* pageView) override;
    void straightLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) override;
    void entryArrowLineModelPageView(MuPageView* pageView) override;
    void exitArrowLineModelPageView(MuPageView* pageView) override;
    void arrowLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) override;
    void changePostilWithSelectModel(const SectionModel& model, const QRectF& maxrect,
                                     MuPageView* pageView) override;
    void strokePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView* pageView) override;
    void strokePostilChangeWidth(int width, MuPageView* pageView) override;
    void strokePostilChangeColor(const QString& color, MuPageView* pageView) override;

    struct RenderState;  // shared with the queued tasks

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadProgress();
    void stopProgress();
    void takePageSize(QSizeF size);
    void takeWords(WordLines words, QSizeF pageSize);
    void takeWholeImage(const QImage& image, QSizeF pageSize);
    void takeFullRender(const QImage& whole, const QImage& tile, QRectF visible, double scale, QRectF bounds,
                        QSizeF pageSize);
    void passToOverlay(std::function<void(MuTextSelectOverlay*)> handOver);

    std::shared_ptr<MuDocRef> docRef_;
    int number_;
    BackImage backImage_;
    MuPageViewDelegate* delegate_ = nullptr;
    std::shared_ptr<RenderState> state_;

    QImage pageImage_;
    QImage titleImage_;
    QRectF titleFrame_;
    double titleScale_ = 0;
    QRectF titleBounds_;  // the bounds the shown tile was made for
    QSizeF pageSize_;     // main-thread copy, set by every hand-over

    QWidget* tileView_ = nullptr;
    QWidget* indicator_ = nullptr;
    MuTextSelectOverlay* textSelectView_ = nullptr;
    MuHitView* hitView_ = nullptr;

    friend struct PageViewTasks;
};

}  // namespace pages
