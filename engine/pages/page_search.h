#pragma once
// Page geometry and text search shared by the page views, the hit overlay,
// the printer and find.

#include <mupdf/fitz.h>

namespace pages {

struct FitScale {
    float x = 0;
    float y = 0;
};

// The scales that fit a page into a view: s = min(view w / page w, view h /
// page h), then x = floor(page w · s) / page w and y likewise, in single
// precision, so the fitted page covers whole pixels each way. A page or view
// of zero, negative or non-finite size gives (0, 0): nothing is drawn.
FitScale fit_page_scale(float pageWidth, float pageHeight, float viewWidth, float viewHeight);

// Most hits one page search keeps.
inline constexpr int kMaxSearchHits = 500;

// Searches page `pageNumber` (from 0) of `doc` for `needle` (UTF-8) on the
// calling thread, which is the MuPDF queue, and fills the hit-box table.
// Gives the number of hits, 0 to 500; an empty needle gives 0. A MuPDF error
// frees what was made, sets *failed (when given) and gives 0.
int search_page_hits(fz_document* doc, int pageNumber, const char* needle, fz_cookie* cookie,
                     bool* failed = nullptr);

// Hit box i of the last search (page coordinates, identity transform), for i
// below that search's count; an empty rectangle otherwise.
fz_rect search_hit_box(int i);

}  // namespace pages
