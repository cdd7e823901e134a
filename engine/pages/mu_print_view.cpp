/*
 * Counts a document's pages, renders each wanted page to an image and paints it over the sheet.
 * The dialog path counts first, to limit the range on offer, then hands the same printer to
 * print(), which counts again and rereads the paper, since the user may have changed it.
 * knowsPageRange has to run before drawSheet, which takes its target from the stored rectangle.
 */
#include "engine/pages/mu_print_view.h"

#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/pixmap_image.h"
#include "engine/pages/screen_scale.h"
#include "widgets/image_helpers.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <functional>

namespace pages {
namespace {

// Runs the task in place when there is no queue or the caller is already on it, so a task does not
// wait for itself.
void onQueueSync(const std::function<void()>& task) {
    auto* queue = mupdfQueue();
    if (queue && !queue->isCurrent())
        queue->sync(task);
    else
        task();
}

// Strict comparisons: a square is neither wide nor tall and so is not turned.
bool wide(double w, double h) {
    return w > h;
}
bool tall(double w, double h) {
    return h > w;
}

}  // namespace

MuPrintView::MuPrintView(std::shared_ptr<MuDocRef> docRef)
    : docRef_(std::move(docRef)), doc_(docRef_ ? docRef_->doc() : nullptr) {}

int MuPrintView::knowsPageRange(QPrinter& printer) {
    // Set before the rectangle is read: in full-page mode Qt's layout ignores the margins.
    printer.setFullPage(true);
    pageRect_ = printer.pageLayout().paintRectPixels(printer.resolution());
    int count = 0;
    onQueueSync([&] { count = std::max(countDocumentPages(doc_), 0); });
    return count;
}

QRectF MuPrintView::rectForPage(int page) {
    currentPage_ = page - 1;
    return pageRect_;
}

QImage MuPrintView::imageBack(fz_document* doc, int number, QSizeF drawInRect) {
    QImage image;
    onQueueSync([&] {
        const int count = countDocumentPages(doc);
        if (count <= 0)
            return;
        const int page = number < 0 || number >= count ? 0 : number;
        PageRenderState state;
        if (ensureDisplaylists(doc, page, state)) {
            const double w = state.pageWidth, h = state.pageHeight;
            image = image_from_pixmap(renderPagePixmap(state, w, h, {0, 0, w, h}, kPrintScale));
        }
        // Dropped after a failed display list too, and still on the queue.
        dropPageRenderState(state);
    });
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(kPrintScale);
    const double rw = drawInRect.width(), rh = drawInRect.height();
    const double iw = image.width(), ih = image.height();
    // A page of 842 by 595 points gives an image of 3368 by 2380, wide, so on a tall sheet it is
    // turned.
    if ((wide(rw, rh) && tall(iw, ih)) || (tall(rw, rh) && wide(iw, ih)))
        return widgets::rotateImage(image, 90);
    return image;
}

bool MuPrintView::drawSheet(QPainter& painter, int page) {
    const QRectF rect = rectForPage(page);
    const QImage image = imageBack(doc_, currentPage_, rect.size());
    if (image.isNull())
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    return true;
}

bool MuPrintView::print(QPrinter& printer) {
    const int count = knowsPageRange(printer);
    if (count <= 0)
        return false;  // no painter begun: Qt would put out a blank sheet
    int from = printer.fromPage(), to = printer.toPage();
    if (from <= 0 && to <= 0) {
        from = 1;
        to = count;
    }
    // With 10 pages, 3 to 99 becomes 3 to 10.
    from = std::clamp(from, 1, count);
    to = std::clamp(to, 1, count);
    if (from > to)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first sheet.
        if (page > from)
            printer.newPage();
        drawSheet(painter, page);
    }
    painter.end();
    return true;
}

bool MuPrintView::runPrintDialog(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    const int count = knowsPageRange(printer);
    if (count <= 0)
        return false;
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(printer);
}

}  // namespace pages
