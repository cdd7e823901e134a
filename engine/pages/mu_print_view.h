#pragma once
// Printing a document, one page per sheet, each page rendered at a fixed
// four pixels a point and stretched into the sheet's printable area; a page
// whose shape does not match the sheet's is turned a quarter.
//
// Runs on the GUI thread; each MuPDF step (the page count, each page image)
// is one sync task on the MuPDF queue, so nothing else uses the context
// meanwhile.

#include "engine/pages/mu_doc_ref.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <mupdf/fitz.h>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace pages {

class MuPrintView {
public:
    explicit MuPrintView(std::shared_ptr<MuDocRef> docRef);

    // Asks which pages to print, then prints them; false when the user
    // cancels or the document has no pages.
    bool runPrintDialog(QWidget* parent);
    // Prints the printer's page range (all pages when it gives none) in
    // full-page mode, one sheet a page. A failed page leaves its sheet blank;
    // a document without pages prints nothing at all. False when nothing was
    // printed.
    bool print(QPrinter& printer);

    // The page count (pages numbered from 1 for the printer); stores the
    // printer's printable area for rectForPage.
    int knowsPageRange(QPrinter& printer);
    // The printable area; page (from 1) becomes the current page.
    QRectF rectForPage(int page);
    // Draws sheet `page` (from 1) of a printer set up by knowsPageRange:
    // the page image stretched into the printable area, in the painter's
    // device pixels of that printer. Printing draws every sheet through
    // it, and a preview of the sheets draws through it too, so both show
    // the same thing. False when the page gave no image (the sheet stays
    // blank).
    bool drawSheet(QPainter& painter, int page);
    int currentPage() const { return currentPage_; }

    // Page `number` (an out-of-range number means page 0) as an image of
    // four pixels a point, turned a quarter when its shape differs from
    // `drawInRect`'s. Null when the page or its render fails.
    QImage imageBack(fz_document* doc, int number, QSizeF drawInRect);

    const std::shared_ptr<MuDocRef>& docRef() const { return docRef_; }

private:
    std::shared_ptr<MuDocRef> docRef_;
    fz_document* doc_;
    QRectF pageRect_;
    int currentPage_ = 0;
};

}  // namespace pages
