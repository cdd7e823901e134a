/*
 * Draws one document page and keeps its image, words and size in step between two threads. A
 * render or word request copies what it needs from the view, runs as a task on the serial MuPDF
 * queue against a shared RenderState, and posts its result to the main queue, where one of the
 * take methods stores it. The queue's order is relied on: word extraction is queued ahead of the
 * render that needs it, overlay records travel behind it, and the destructor's drop task comes
 * last. The delegate methods at the end pass the text overlay's requests on to the view's own
 * delegate.
 */
#include "engine/pages/mu_page_view.h"

#include "engine/pages/mu_hit_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/page_search.h"
#include "engine/pages/page_words.h"
#include "engine/pages/pixmap_image.h"
#include "engine/pages/screen_scale.h"
#include "engine/pages/text_select_overlay.h"
#include "platform/main_queue.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace pages {

// What the queued tasks of one view share. The MuPDF fields and the flag
// are touched only on the MuPDF queue; `alive` is cleared by the view's
// destructor, `view` is made on the GUI thread and only dereferenced there.
struct MuPageView::RenderState {
    // Holds the document for as long as any queued task holds the state, so the page in `mu` can
    // still be dropped after the view has let go of its own reference.
    std::shared_ptr<MuDocRef> docRef;
    int number = 0;
    PageRenderState mu;
    // Set once a whole-page image is on its way to the view, by either render path. While it is
    // false, the next full render makes that image first.
    bool imageHandedOver = false;
    // Atomic because the GUI thread clears it while the queue may be reading it.
    std::atomic<bool> alive{true};
    // Tasks copy this pointer into their hand-over. It reads as null once the view is deleted, so
    // a late result is simply dropped.
    QPointer<MuPageView> view;
};

namespace {

// The image shown at a tile's place: the tile, stretched to its own frame.
class TileView : public QWidget {
public:
    explicit TileView(QWidget* parent) : QWidget(parent) {
        // Mouse events over the tile go to the page view beneath it, as if the tile were not
        // there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // With no image nothing is painted, and the page view's own picture shows through.
        if (image_.isNull())
            return;
        QPainter painter(this);
        // Source mode replaces the pixels below instead of blending with them, so the coarser page
        // image never shines through the tile.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

// A 40 × 40 turning busy mark, shown at the centre until the first image.
class BusyIndicator : public QWidget {
public:
    static constexpr int kSide = 40;

    explicit BusyIndicator(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        resize(kSide, kSide);
        // Twelve steps of 80 ms make one turn in 960 ms.
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % kSpokes;
            update();
        });
    }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isAnimating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < kSpokes; ++i) {
            // How many steps ago the mark's head stood at spoke i. Adding kSpokes keeps the
            // remainder from going negative: with step_ = 0 and i = 11 this is (0 - 11 + 12) % 12
            // = 1, the spoke just left.
            const int age = (step_ - i + kSpokes) % kSpokes;
            QColor c(90, 90, 90);
            // The head (age 0) is fully opaque and the oldest spoke (age 11) keeps 1 - 11/12 *
            // 0.85, about 0.22, so the tail fades but does not vanish.
            c.setAlphaF(1.0f - float(age) / kSpokes * 0.85f);
            painter.setPen(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -9), QPointF(0, -16));
            // The rotation adds up over the loop, 30 degrees a spoke, so the same upright line is
            // drawn at twelve angles.
            painter.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 12;
    QTimer timer_;
    int step_ = 0;
};

using State = std::shared_ptr<MuPageView::RenderState>;

// The whole-page image: the page fitted into `size`, at the screen scale.
// Null when the fitted size is zero or the render fails. Queue only.
QImage makeWholeImage(const State& st, QSizeF size, const MuPageView::BackImage& backImage) {
    // The scale is in the view's logical units; the screen scale is applied separately below. A
    // page 600 wide with fit.x = 0.5 gives fw = 300.
    const FitScale fit = fit_page_scale(float(st->mu.pageWidth), float(st->mu.pageHeight), float(size.width()),
                                        float(size.height()));
    const double fw = fit.x * st->mu.pageWidth, fh = fit.y * st->mu.pageHeight;
    // Written as a negated test so that a NaN from a degenerate page size is refused too; `fw <=
    // 0` would let it pass.
    if (!(fw > 0) || !(fh > 0))
        return {};
    const float k = screenScale();
    // The region asked for is the fitted page itself, not all of `size`, so any space the fit
    // leaves over is not part of the image.
    QImage image = image_from_pixmap(renderPagePixmap(st->mu, size.width(), size.height(), {0, 0, fw, fh}, k));
    if (image.isNull())
        return {};
    // Tells Qt that k image pixels make one logical unit: at k = 2 an image 600 pixels wide counts
    // as 300 wide. It is set before backImage runs, so the callback sees the same ratio as the
    // view.
    image.setDevicePixelRatio(k);
    if (backImage)
        backImage(image);
    return image;
}

// Written for whole-page renders only; a tile made alone leaves no line. The flush brings the line
// out before the render starts, even when stdout is buffered.
void traceRender(int number) {
    std::printf("render page %d\n", number);
    std::fflush(stdout);
}

// Reads the queue's own state, so it is called inside queued tasks; the result is then carried to
// the GUI thread by value.
QSizeF stateSize(const State& st) {
    return QSizeF(st->mu.pageWidth, st->mu.pageHeight);
}

platform::SerialQueue* queue() {
    return mupdfQueue();
}

// Runs `task` on the MuPDF queue (inline only when MuPDF never started, so
// there is nothing to race with).
void onQueue(std::function<void()> task) {
    if (auto* q = queue())
        q->async(std::move(task));
    else
        task();
}

}  // namespace

MuPageView::MuPageView(const QRect& frame, std::shared_ptr<MuDocRef> docRef, int number, BackImage backImage,
                       QWidget* parent)
    : QWidget(parent), docRef_(std::move(docRef)), number_(number), backImage_(std::move(backImage)),
      state_(std::make_shared<RenderState>()) {
    state_->docRef = docRef_;
    state_->number = number_;
    state_->view = this;
    // resizeEvent uses tileView_, which does not exist yet here. That holds because Qt keeps back
    // the resize event of a widget that is not shown until it is about to be shown.
    setGeometry(frame);
    // Until the first image arrives, this fill makes the view look like a blank white sheet.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    tileView_ = new TileView(this);
    tileView_->setGeometry(rect());
    // Stays hidden until takeFullRender has a tile that fits the current bounds.
    tileView_->hide();
    loadProgress();
}

MuPageView::~MuPageView() {
    // Tasks that have not started yet will return at once. One already running finishes, and its
    // hand-over then finds the guarded pointer null. The destructor does not wait for either.
    state_->alive.store(false);
    // One drop task behind everything this view queued: page list,
    // annotation list, then the page.
    State st = std::move(state_);
    // The task owns the state through `st`, so the state and its document reference outlive the
    // view until the drop has run on the queue.
    onQueue([st] { dropPageRenderState(st->mu); });
}

void MuPageView::loadPageWithSize(QSizeF size) {
    // Queued before the render, so the words and the page size can reach the view ahead of the
    // image. Until the overlay exists every request queues another extraction; takeWords keeps the
    // first result.
    if (!textSelectView_)
        textSelectModeOn();
    titleImage_ = QImage();
    State st = state_;
    // Copied on the GUI thread, because setBackImage may replace the member while the task waits.
    BackImage backImage = backImage_;
    onQueue([st, size, backImage] {
        if (!st->alive.load() || !st->docRef)
            return;
        const int count = countDocumentPages(st->docRef->doc());
        if (st->number < 0 || st->number >= count)
            return;
        traceRender(st->number);
        if (!ensureDisplaylists(st->docRef->doc(), st->number, st->mu))
            return;
        QImage image = makeWholeImage(st, size, backImage);
        // A failed render leaves imageHandedOver false and the busy mark turning, so a later full
        // render tries the whole page again.
        if (image.isNull())
            return;
        st->imageHandedOver = true;
        const QSizeF pageSize = stateSize(st);
        platform::mainAsync([view = st->view, image, pageSize] {
            if (view)
                view->takeWholeImage(image, pageSize);
        });
    });
}

void MuPageView::reSizeImageWithSize(QSizeF size, QRectF frame, double scale) {
    if (!textSelectView_)
        textSelectModeOn();
    // The view's size at the time of the request. The task cannot ask the widget from the queue,
    // and takeFullRender compares this copy with the size at arrival.
    const QRectF bounds(rect());
    State st = state_;
    BackImage backImage = backImage_;
    onQueue([st, size, frame, scale, bounds, backImage] {
        if (!st->alive.load() || !st->docRef)
            return;
        if (!ensureDisplaylists(st->docRef->doc(), st->number, st->mu))
            return;
        QImage whole;
        if (!st->imageHandedOver) {
            traceRender(st->number);
            whole = makeWholeImage(st, size, backImage);
            if (whole.isNull())
                return;
        }
        QImage tile;
        // At a zoom of 1 or less, or with the entire view visible, the stretched whole-page image
        // is enough, and the null tile passed on hides any older one.
        if (scale > 1 && frame != bounds) {
            if (frame.isEmpty())
                return;
            const float k = screenScale();
            // The page is fitted into the zoomed bounds here, not into `size`. With a size of 600
            // × 800 at zoom 2 the bounds are 1200 × 1600, and a frame of (300, 400, 600, 800)
            // selects the middle of that larger page.
            tile = image_from_pixmap(renderPagePixmap(st->mu, bounds.width(), bounds.height(),
                                                      {frame.x(), frame.y(), frame.width(), frame.height()}, k));
            if (tile.isNull())
                return;
            tile.setDevicePixelRatio(k);
        }
        // Set only when nothing can fail any more. A failed tile returns above and takes the fresh
        // whole image with it, so the flag must still be false for the next request to render it
        // again.
        if (!whole.isNull())
            st->imageHandedOver = true;
        const QSizeF pageSize = stateSize(st);
        platform::mainAsync([view = st->view, whole, tile, frame, scale, bounds, pageSize] {
            if (view)
                view->takeFullRender(whole, tile, frame, scale, bounds, pageSize);
        });
    });
}

void MuPageView::textSelectModeOn() {
    State st = state_;
    onQueue([st] {
        if (!st->alive.load() || !st->docRef)
            return;
        WordLines words;
        QSizeF pageSize;
        // If the page cannot be loaded, the hand-over still happens with no words and an invalid
        // size. takePageSize ignores that size, but the overlay is made all the same, so records
        // queued behind find it.
        if (ensurePageLoaded(st->docRef->doc(), st->number, st->mu)) {
            pageSize = stateSize(st);
            if (auto extracted = extractPageWords(st->mu.page))
                words = std::move(*extracted);
        }
        platform::mainAsync([view = st->view, words = std::move(words), pageSize]() mutable {
            if (view)
                view->takeWords(std::move(words), pageSize);
        });
    });
}

void MuPageView::textSelectModeOff() {
    delete textSelectView_;
    // The pointer must be cleared with the delete, since the other methods test it to learn
    // whether an overlay exists.
    textSelectView_ = nullptr;
}

void MuPageView::takePageSize(QSizeF size) {
    // A default QSizeF is -1 × -1, which is what a failed load sends. Refusing it keeps the last
    // good size for the hit overlay.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    pageSize_ = size;
    if (hitView_)
        hitView_->setPageSize(size);
}

void MuPageView::takeWords(WordLines words, QSizeF pageSize) {
    takePageSize(pageSize);
    if (textSelectView_)
        return;  // an earlier request made it; these words are not needed
    textSelectView_ = makeTextSelectView(std::move(words), pageSize);
    textSelectView_->setParent(this);
    // The overlay reports to this view, which passes each request on through the forwarding
    // methods below.
    textSelectView_->setDelegate(this);
    textSelectView_->setGeometry(rect());
    textSelectView_->show();
    textSelectView_->raise();
    if (hitView_)
        hitView_->raise();  // hits stay on top
}

void MuPageView::takeWholeImage(const QImage& image, QSizeF pageSize) {
    takePageSize(pageSize);
    pageImage_ = image;
    stopProgress();
    update();
}

void MuPageView::takeFullRender(const QImage& whole, const QImage& tile, QRectF visible, double scale,
                                QRectF bounds, QSizeF pageSize) {
    takePageSize(pageSize);
    // A null `whole` means the image was handed over earlier, so the one already held stays.
    if (!whole.isNull())
        pageImage_ = whole;
    // A tile made for other bounds would show the wrong part at the wrong
    // scale: the view was resized or zoomed while it was rendered.
    const bool tileFits = !tile.isNull() && bounds == QRectF(rect());
    titleImage_ = tileFits ? tile : QImage();
    // resizeEvent leaves the text overlay alone; it takes on the view's new size here, once the
    // render for it has arrived.
    if (textSelectView_)
        textSelectView_->setGeometry(rect());
    stopProgress();
    auto* tileView = static_cast<TileView*>(tileView_);
    if (tileFits) {
        titleFrame_ = visible;
        titleScale_ = scale;
        // Kept so that resizeEvent can tell when the shown tile no longer matches the view.
        titleBounds_ = bounds;
        tileView->setImage(titleImage_);
        // toRect rounds to whole units and TileView stretches its image to that frame, so a
        // fractional visible part is shifted or scaled by less than one unit.
        tileView->setGeometry(visible.toRect());
        tileView->show();
    } else {
        tileView->setImage(QImage());
        tileView->hide();
    }
    if (!pageImage_.isNull())
        update();
}

void MuPageView::passToOverlay(std::function<void(MuTextSelectOverlay*)> handOver) {
    // Through the queue, behind the word extraction queued before, then on
    // to the main queue: the overlay exists by the time this arrives, or
    // never will for this request.
    State st = state_;
    // Two calls made one after the other arrive in the same order, because both hops are queues.
    // The argument of each call is captured by value, as the hand-over runs after the caller has
    // returned.
    onQueue([st, handOver = std::move(handOver)] {
        if (!st->alive.load())
            return;
        platform::mainAsync([view = st->view, handOver] {
            if (view && view->textSelectView_)
                handOver(view->textSelectView_);
        });
    });
}

void MuPageView::setupTextSelectViewWithRects(const SectionModels& models) {
    passToOverlay([models](MuTextSelectOverlay* overlay) { overlay->updateTextSelectViewWithRects(models); });
}

void MuPageView::updateTextSelectViewWithRects(const SectionModels& models) {
    if (models.empty())
        return;
    passToOverlay([models](MuTextSelectOverlay* overlay) { overlay->updateTextSelectViewWithRects(models); });
}

void MuPageView::updateTextSelectViewWithSectionModel(const SectionModel& model) {
    passToOverlay([model](MuTextSelectOverlay* overlay) { overlay->updateTextSelectViewWithSectionModel(model); });
}

void MuPageView::resetSelectTextFrame() {
    // Acts at once instead of going through passToOverlay, so it may run before records that are
    // still on their way.
    if (textSelectView_)
        textSelectView_->resetSelectTextFrame();
}

void MuPageView::showSearchResults(int count, const std::vector<fz_rect>& boxes) {
    // Each search gets a new overlay; the boxes of the previous one are not merged in.
    delete hitView_;
    hitView_ = new MuHitView(count, boxes, docRef_ ? docRef_->doc() : nullptr, this);
    hitView_->setGeometry(rect());
    // A view whose first task has not run yet knows no size: the overlay
    // draws nothing until the size arrives with the next hand-over.
    hitView_->setPageSize(pageSize_);
    hitView_->show();
    hitView_->raise();
}

void MuPageView::clearSearchResults() {
    delete hitView_;
    hitView_ = nullptr;
}

void MuPageView::loadProgress() {
    auto* spinner = new BusyIndicator(this);
    indicator_ = spinner;
    spinner->move((width() - BusyIndicator::kSide) / 2, (height() - BusyIndicator::kSide) / 2);
    spinner->show();
    spinner->start();
}

void MuPageView::stopProgress() {
    if (!indicator_)
        return;
    // Only the first image gets this far. The mark is made once, in the constructor, so later
    // hand-overs return above.
    static_cast<BusyIndicator*>(indicator_)->stop();
    delete indicator_;
    indicator_ = nullptr;
}

void MuPageView::paintEvent(QPaintEvent*) {
    if (pageImage_.isNull() || rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The image is stretched to the current bounds, so during a zoom the page stays visible, only
    // coarser, until a tile covers the visible part.
    painter.drawImage(QRectF(rect()), pageImage_);
}

void MuPageView::resizeEvent(QResizeEvent*) {
    if (indicator_)
        indicator_->move((width() - BusyIndicator::kSide) / 2, (height() - BusyIndicator::kSide) / 2);
    // The tile belongs to the bounds it was made for; at any other size it
    // would show the wrong part until the next full render replaces it.
    if (tileView_->isVisibleTo(this) && QRectF(rect()) != titleBounds_)
        tileView_->hide();
}

// Forwards: the overlay passes no page view; this view puts itself in.
void MuPageView::firstPagePageView(MuPageView*) {
    // The delegate is null until setDelegate is called, and is not owned here; without one the
    // request is dropped.
    if (delegate_)
        delegate_->firstPagePageView(this);
}
void MuPageView::lastPagePageView(MuPageView*) {
    if (delegate_)
        delegate_->lastPagePageView(this);
}
void MuPageView::printPDFPageView(MuPageView*) {
    if (delegate_)
        delegate_->printPDFPageView(this);
}
void MuPageView::saveFilePageView(MuPageView*) {
    if (delegate_)
        delegate_->saveFilePageView(this);
}
void MuPageView::copySelectString(const QString& text, MuPageView*) {
    if (delegate_)
        delegate_->copySelectString(text, this);
}
void MuPageView::pasteSelectModel(const SectionModel& model, const QRectF& maxrect, MuPageView*) {
    // The model and rectangle go on exactly as the overlay gave them. None of these forwards
    // converts coordinates to page space.
    if (delegate_)
        delegate_->pasteSelectModel(model, maxrect, this);
}
void MuPageView::hightLightSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->hightLightSelectRects(rects, this);
}
void MuPageView::underlineSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->underlineSelectRects(rects, this);
}
void MuPageView::deletelineSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->deletelineSelectRects(rects, this);
}
void MuPageView::wavylineSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->wavylineSelectRects(rects, this);
}
void MuPageView::deletePostilSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->deletePostilSelectRects(rects, this);
}
void MuPageView::deletePostilSelectPoint(const QPointF& point, MuPageView*) {
    if (delegate_)
        delegate_->deletePostilSelectPoint(point, this);
}
void MuPageView::notePostilSelectRects(const std::vector<QRectF>& rects, MuPageView*) {
    if (delegate_)
        delegate_->notePostilSelectRects(rects, this);
}
bool MuPageView::postilClickPoint(const QPointF& point, MuPageView*) {
    // Without a delegate the answer is false.
    return delegate_ ? delegate_->postilClickPoint(point, this) : false;
}
void MuPageView::postilClickModel(const SectionModel& model, MuPageView*) {
    if (delegate_)
        delegate_->postilClickModel(model, this);
}
void MuPageView::showPDFInfoPageView(MuPageView*) {
    if (delegate_)
        delegate_->showPDFInfoPageView(this);
}
void MuPageView::collectionPageView(MuPageView*) {
    if (delegate_)
        delegate_->collectionPageView(this);
}
void MuPageView::showCollectionItemPageView(MuPageView*) {
    if (delegate_)
        delegate_->showCollectionItemPageView(this);
}
void MuPageView::showEditMenu() {
    // Carries no page, so the delegate cannot tell from the call which view asked.
    if (delegate_)
        delegate_->showEditMenu();
}
void MuPageView::hiddenEditMenu() {
    if (delegate_)
        delegate_->hiddenEditMenu();
}
void MuPageView::entryWritingModelPageView(MuPageView*) {
    // The view keeps no record of the drawing modes; entering and leaving one is only reported,
    // here and in the pairs below.
    if (delegate_)
        delegate_->entryWritingModelPageView(this);
}
void MuPageView::exitWritingModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->exitWritingModelPageView(this);
}
void MuPageView::entryRectangularModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->entryRectangularModelPageView(this);
}
void MuPageView::exitRectangularModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->exitRectangularModelPageView(this);
}
void MuPageView::rectangularPostilDrawingRect(const QRectF& rect, MuPageView*) {
    if (delegate_)
        delegate_->rectangularPostilDrawingRect(rect, this);
}
void MuPageView::entryCircleModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->entryCircleModelPageView(this);
}
void MuPageView::exitCircleModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->exitCircleModelPageView(this);
}
void MuPageView::circlepostilDrawingRect(const QRectF& rect, MuPageView*) {
    if (delegate_)
        delegate_->circlepostilDrawingRect(rect, this);
}
void MuPageView::entryStraightLineModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->entryStraightLineModelPageView(this);
}
void MuPageView::exitStraightLineModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->exitStraightLineModelPageView(this);
}
void MuPageView::straightLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView*) {
    if (delegate_)
        delegate_->straightLinePostilDrawingPoints(points, this);
}
void MuPageView::entryArrowLineModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->entryArrowLineModelPageView(this);
}
void MuPageView::exitArrowLineModelPageView(MuPageView*) {
    if (delegate_)
        delegate_->exitArrowLineModelPageView(this);
}
void MuPageView::arrowLinePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView*) {
    if (delegate_)
        delegate_->arrowLinePostilDrawingPoints(points, this);
}
void MuPageView::changePostilWithSelectModel(const SectionModel& model, const QRectF& maxrect, MuPageView*) {
    if (delegate_)
        delegate_->changePostilWithSelectModel(model, maxrect, this);
}
void MuPageView::strokePostilDrawingPoints(const std::vector<QPointF>& points, MuPageView*) {
    if (delegate_)
        delegate_->strokePostilDrawingPoints(points, this);
}
void MuPageView::strokePostilChangeWidth(int width, MuPageView*) {
    if (delegate_)
        delegate_->strokePostilChangeWidth(width, this);
}
void MuPageView::strokePostilChangeColor(const QString& color, MuPageView*) {
    // The colour stays a string; it is neither parsed nor checked on the way.
    if (delegate_)
        delegate_->strokePostilChangeColor(color, this);
}

}  // namespace pages
