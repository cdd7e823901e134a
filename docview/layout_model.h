#pragma once
// Where every page of a document stands in the document view's continuous
// strip: the size tables built at opening, page frames in one or two
// columns for each fit mode, the document view's size, the page tops the
// scroll position is searched in, the current page and the range of pages
// that get views. Plain C++ so that it can be tested by tables and fuzzed;
// the controller owns the widgets and asks this model for numbers.
//
// Coordinates are the document view's: y grows downwards, the tool bar is
// 40 points high and pages are 10 points apart.

#include <optional>
#include <utility>
#include <vector>

namespace docview {

// How the pages are fitted into the view (stored as these numbers).
enum AdaptType : int {
    kActualSize = 0,  // actual size or free zoom
    kFitPage = 1,
    kFitWidth = 2,
    kFullScreen = 3,
};

struct PageSize {
    double width = 0;
    double height = 0;
};

struct LayoutRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LayoutRect&) const = default;
};

// What the horizontal scroller does after a relayout.
enum class Scroller { Show, Hide, Unchanged };

struct DocumentViewSize {
    double width = 0;
    double height = 0;
    Scroller scroller = Scroller::Unchanged;
};

inline constexpr double kToolBarHeight = 40;
inline constexpr double kPageGap = 10;

class LayoutModel {
public:
    // Builds the size tables from the raw page sizes, in page order. Every
    // height is normalised to the width of page 0 and kept as "%f" text
    // would keep it, read back in single precision.
    void setPageSizes(const std::vector<PageSize>& sizes);

    int pageCount() const { return static_cast<int>(heights_.size()); }
    double firstPageWidth() const { return firstPageWidth_; }
    double firstPageHeight() const { return firstPageHeight_; }
    // h(i), C(i) (i = 0 .. n), E(r), CE(r) (r = 0 .. R) and the totals.
    float normalisedHeight(int page) const;
    float cumulativeHeight(int i) const;
    float rowHeight(int row) const;
    float cumulativeRowHeight(int row) const;
    float totalHeight() const { return totalHeight_; }
    float totalRowHeight() const { return totalRowHeight_; }
    int rowCount() const { return (pageCount() + 1) / 2; }

    // The whole strip at scale 1 is shorter than the visible area, so the
    // document opens fitted to the page.
    bool fitsInHeight(double screenHeight) const;

    double scale = 1.0;
    int columns = 1;
    int adaptType = kActualSize;
    double screenWidth = 0;   // W
    double screenHeight = 0;  // H

    // The page's unscaled size (its frame is scale times that).
    PageSize unscaledPageSize(int page) const;
    // The page's frame in a document view of width `documentWidth` (B).
    LayoutRect pageFrame(int page, double documentWidth) const;
    // The page's top: the scroll position that shows it (in two columns its
    // row) at the top of the canvas.
    double pageTopOf(int page) const;
    DocumentViewSize documentViewSize() const;

    // Page tops table T(k) for k = 0 .. K (K = n in one column, R in two).
    int pageTopLast() const { return columns == 2 ? rowCount() : pageCount(); }
    double pageTop(int k) const;
    // The three searches over the page tops; in two columns the row found
    // is given as its left page's number (so -1 and K + 1 double too).
    int binarySearch(float y) const;
    int binarySearchLastEqualSmaller(float y) const;
    int binarySearchFirstEqualLarger(float y) const;

    // The current page for the visible origin Y, clamped to 0 .. n - 1.
    int currentPage(double originY) const;
    // Half-open range [first, last) of pages that get views; outside fit
    // page and full screen it is not clamped (pages outside 0 .. n - 1 get
    // no view).
    std::pair<int, int> visibleRange(double originY) const;
    // The visible area for origin (X, Y): W × (H - 40), or W × H with
    // `fullArea` (the relayout in full screen).
    LayoutRect visibleArea(double originX, double originY, bool fullArea = false) const;
    // The part of `frame` inside `area`, in the frame's own coordinates;
    // nothing when they do not overlap with a positive width and height.
    static std::optional<LayoutRect> visiblePart(const LayoutRect& area, const LayoutRect& frame);

private:
    double visibleHeight() const { return screenHeight - kToolBarHeight; }
    double fitRowHeight() const;  // D: one page row in fit page or full screen

    std::vector<float> heights_;            // h(i)
    std::vector<float> cumulative_{0.0f};   // C(i)
    std::vector<float> rowHeights_;         // E(r)
    std::vector<float> cumulativeRows_{0.0f};  // CE(r)
    float totalHeight_ = 0;
    float totalRowHeight_ = 0;
    double firstPageWidth_ = 0;
    double firstPageHeight_ = 0;
};

}  // namespace docview
