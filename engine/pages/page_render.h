#pragma once
// Loading a page, recording its display lists and replaying them into a
// pixmap: the MuPDF side of the page view and the printer. Everything here
// runs on the MuPDF queue (the printer's sync tasks included).

#include <mupdf/fitz.h>

namespace pages {

// One page and its two recordings, made once and replayed for every render.
// The contents are kept apart from the annotations, as the page view draws
// annotation records of its own between them and the overlays.
struct PageRenderState {
    fz_page* page = nullptr;
    fz_display_list* pageList = nullptr;   // contents without annotations
    fz_display_list* annotList = nullptr;  // the document's annotations and widgets
    double pageWidth = 0;                  // bounds in page space
    double pageHeight = 0;
};

// The document's page count, or -1 on a MuPDF error.
int countDocumentPages(fz_document* doc);

// Loads page `number` unless it is loaded; false when it cannot be.
bool ensurePageLoaded(fz_document* doc, int number, PageRenderState& state);

// Loads the page and records whichever list is missing, each under its own
// try, so a failed list is tried again by the next call. True when the page
// and both lists are there.
bool ensureDisplaylists(fz_document* doc, int number, PageRenderState& state);

// Drops the page list, the annotation list and the page, in that order.
void dropPageRenderState(PageRenderState& state);

struct PointRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Replays both lists into a white RGBA pixmap: the page fitted into the
// target size times `scale`, clipped to `rect` (points of the target) times
// `scale`, truncated toward zero. Null when a list is missing, the pixel box
// is empty or beyond int range, or MuPDF fails. The caller owns the pixmap.
fz_pixmap* renderPagePixmap(const PageRenderState& state, double targetWidth, double targetHeight,
                            const PointRect& rect, float scale);

}  // namespace pages
