/*
 * Computes where the pages of a document lie, how large the document view must be and which pages
 * a scroll position shows, in one or two columns. setPageSizes scales the pages to the first
 * page's width and builds running totals of their heights; the other methods read those tables
 * together with the current scale, adapt type and screen size. The fit modes give all rows one
 * pitch, so positions come from multiplication and division. Otherwise pageTop reads the tables
 * and the binary searches invert it.
 */
#include "docview/layout_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace docview {
namespace {

// The tables have always been kept as "%f" text and read back as floats;
// keeping exactly that rounding keeps page positions where stored layouts
// and the page tops expect them. to_chars/from_chars ignore the locale.
float throughText(double value) {
    // Infinity and NaN would be written as words, not digits; they count as no height.
    if (!std::isfinite(value))
        return 0.0f;
    // The largest double has 309 digits before the point; with sign, point and six decimals it
    // still fits.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return static_cast<float>(value);
    // Stays 0 if the text is beyond the range of a float, as from_chars then leaves it untouched.
    float result = 0;
    std::from_chars(buffer, end, result);
    return result;
}

int clampInt(long long v, int lo, int hi) {
    // std::clamp is undefined for a reversed range. An empty document asks for 0 to -1 and gets 0.
    if (hi < lo)
        return lo;
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// Truncation towards zero of a division, safe for any double.
long long truncated(double v) {
    // Casting NaN or an out-of-range double to an integer is undefined. The bounds also leave
    // callers room to double the result and add to it.
    if (!std::isfinite(v))
        return v > 0 ? (1LL << 40) : -(1LL << 40);
    return static_cast<long long>(std::clamp(std::trunc(v), -1.0e12, 1.0e12));
}

}  // namespace

void LayoutModel::setPageSizes(const std::vector<PageSize>& sizes) {
    heights_.clear();
    rowHeights_.clear();
    // The totals start with 0, so entry i is the height of everything before page or row i, and
    // the last entry is the whole strip.
    cumulative_.assign(1, 0.0f);
    cumulativeRows_.assign(1, 0.0f);
    totalHeight_ = 0;
    totalRowHeight_ = 0;
    firstPageWidth_ = sizes.empty() ? 0 : sizes.front().width;
    firstPageHeight_ = sizes.empty() ? 0 : sizes.front().height;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PageSize& page = sizes[i];
        // With a first page of 600 × 800, a page of 300 × 500 becomes 500 * 600 / 300 = 1000 high,
        // and the totals read 0, 800, 1800. A page of zero width beside a wider first page gets
        // height 0 but keeps its index.
        double normalised = 0;
        if (page.width == firstPageWidth_)
            normalised = page.height;
        else if (page.width != 0)
            normalised = page.height * firstPageWidth_ / page.width;
        heights_.push_back(throughText(normalised));
        totalHeight_ += static_cast<float>(normalised);
        cumulative_.push_back(throughText(totalHeight_));
        // The left page alone sets the height of a two-column row; unscaledPageSize shrinks a
        // taller right page to match.
        if (i % 2 == 0) {
            rowHeights_.push_back(throughText(normalised));
            totalRowHeight_ += static_cast<float>(normalised);
            cumulativeRows_.push_back(throughText(totalRowHeight_));
        }
    }
}

float LayoutModel::normalisedHeight(int page) const {
    return page >= 0 && page < pageCount() ? heights_[page] : 0.0f;
}
float LayoutModel::cumulativeHeight(int i) const {
    return i >= 0 && i < static_cast<int>(cumulative_.size()) ? cumulative_[i] : 0.0f;
}
float LayoutModel::rowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[row] : 0.0f;
}
float LayoutModel::cumulativeRowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(cumulativeRows_.size()) ? cumulativeRows_[row] : 0.0f;
}

bool LayoutModel::fitsInHeight(double height) const {
    const int n = pageCount();
    // Measures one column at scale 1, with gaps between the pages but none after the last.
    const double strip = n == 0 ? 0.0 : kPageGap * (n - 1) + totalHeight_;
    return strip < height - kToolBarHeight;
}

double LayoutModel::fitRowHeight() const {
    // The distance from one row's top to the next in the fit modes. It must agree with pageTopOf,
    // or scroll positions map to the wrong page.
    return adaptType == kFullScreen ? scale * screenHeight + kPageGap : scale * visibleHeight() + kPageGap;
}

PageSize LayoutModel::unscaledPageSize(int page) const {
    const double W0 = firstPageWidth_;
    const double hp = normalisedHeight(page);
    PageSize size;
    if (adaptType == kFitPage || adaptType == kFullScreen) {
        const double rowHeight = adaptType == kFullScreen ? screenHeight : visibleHeight();
        // A page of no height has no proportions to fit; it gets no width
        // rather than an infinite one, and the others keep their places.
        size.width = hp != 0 ? W0 * rowHeight / hp : 0;
        size.height = rowHeight;
        // Half the view less 5 points, half of the 10-point gap that pageFrame leaves between the
        // columns.
        const double half = screenWidth / 2 - 5;
        if (columns == 2 && size.width > half) {
            if (half > 0) {
                // The height goes first because it needs the old width: 300 × 400 limited to 250
                // becomes 250 × 333.3.
                size.height = size.height * half / size.width;
                size.width = half;
            } else {
                size = {};  // a view under 10 points wide has no room for two pages
            }
        }
        return size;
    }
    size.width = W0;
    size.height = hp;
    if (columns == 2 && page % 2 == 1) {
        const double left = rowHeight(page / 2);
        // A right page 600 × 1000 beside a left page 800 high becomes 480 × 800. A shorter one
        // keeps its own size.
        if (hp > left) {
            size.width = W0 * left / hp;
            size.height = left;
        }
    } else if (columns == 2) {
        size.height = rowHeight(page / 2);
    }
    return size;
}

double LayoutModel::pageTopOf(int page) const {
    const double s = scale;
    // Both pages of a row share one top, so two columns count in rows.
    const int index = columns == 2 ? page / 2 : page;
    if (adaptType == kFitPage)
        return kPageGap * index + s * visibleHeight() * index;
    if (adaptType == kFullScreen)
        return kPageGap * index + s * screenHeight * index;
    return pageTop(index);
}

LayoutRect LayoutModel::pageFrame(int page, double documentWidth) const {
    const PageSize size = unscaledPageSize(page);
    const double s = scale;
    const double B = documentWidth;
    LayoutRect frame;
    frame.width = s * size.width;
    frame.height = s * size.height;
    frame.y = pageTopOf(page);
    if (columns == 2) {
        const bool left = page % 2 == 0;
        // Fitted pages vary in width, so the left one is placed by its own width to end 5 points
        // before the centre line.
        if (adaptType == kFitPage || adaptType == kFullScreen)
            frame.x = left ? B / 2 - 5 - s * size.width : B / 2 + 5;
        else
            frame.x = left ? B / 2 - 5 - s * firstPageWidth_ : B / 2 + 5;
    } else if (adaptType == kFitPage || adaptType == kFullScreen) {
        frame.x = B / 2 - s * size.width / 2;
    } else {
        frame.x = B / 2 - s * firstPageWidth_ / 2;
    }
    return frame;
}

DocumentViewSize LayoutModel::documentViewSize() const {
    const double s = scale, W = screenWidth, H = screenHeight;
    const double W0 = firstPageWidth_, H0 = firstPageHeight_;
    const int n = pageCount();
    const int R = rowCount();
    // The gap is counted once per row, the last included, so the view ends with a gap.
    const int k = columns == 2 ? R : n;
    const int pagesAcross = columns == 2 ? 2 : 1;
    DocumentViewSize size;
    switch (adaptType) {
    case kFitPage: {
        const double wide = H0 != 0 ? pagesAcross * s * W0 * visibleHeight() / H0 : 0;
        size.width = std::max(W, wide);
        size.height = kPageGap * k + s * visibleHeight() * k;
        size.scroller = s > 1 ? Scroller::Show : Scroller::Hide;
        break;
    }
    case kFullScreen:
        size.width = W;
        size.height = kPageGap * k + s * H * k;
        size.scroller = Scroller::Unchanged;
        break;
    default: {
        // One column shows its scroller once the page alone is wider than
        // the view, but widens the view only with its 20-point margin.
        const double strip = columns == 2 ? 2 * s * W0 + 10 : s * W0 + 20;
        const double scrollsAt = columns == 2 ? strip : s * W0;
        size.width = strip > W ? strip : W;
        const double cumulative = columns == 2 ? cumulativeRowHeight(R) : cumulativeHeight(n);
        // A short document still fills the visible height.
        size.height = std::max(kPageGap * k + s * cumulative, visibleHeight());
        size.scroller = scrollsAt > W ? Scroller::Show : Scroller::Hide;
        break;
    }
    }
    return size;
}

double LayoutModel::pageTop(int k) const {
    // k is a row in two columns and a page in one. The scale applies to the heights, not to the
    // gaps.
    if (columns == 2)
        return kPageGap * k + scale * static_cast<double>(cumulativeRowHeight(k));
    return kPageGap * k + scale * static_cast<double>(cumulativeHeight(k));
}

int LayoutModel::binarySearch(float y) const {
    int lo = 0, hi = pageTopLast();
    int result = -1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const double t = pageTop(mid);
        if (t == static_cast<double>(y)) {
            result = mid;
            found = true;
            break;
        }
        if (t > y)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // Without an exact match lo is the first index whose top lies below y: with tops 0, 810 and
    // 1620, y = 900 gives 2.
    if (!found)
        result = lo;
    return columns == 2 ? 2 * result : result;
}

int LayoutModel::binarySearchLastEqualSmaller(float y) const {
    int lo = 0, hi = pageTopLast();
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (pageTop(mid) > y)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // The last top at or before y. A negative y gives -1, or -2 in two columns, as nothing is
    // clamped here.
    return columns == 2 ? 2 * hi : hi;
}

int LayoutModel::binarySearchFirstEqualLarger(float y) const {
    int lo = 0, hi = pageTopLast();
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (static_cast<double>(y) <= pageTop(mid))
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // The first top at or after y, which visibleRange uses as its exclusive end.
    return columns == 2 ? 2 * lo : lo;
}

int LayoutModel::currentPage(double originY) const {
    const int n = pageCount();
    if (n == 0)
        return 0;
    // The page under the middle of the visible area is the current one, not the page at its top
    // edge.
    const double m = originY + visibleHeight() / 2;
    long long page = 0;
    if (adaptType == kFitPage || adaptType == kFullScreen) {
        const double D = fitRowHeight();
        page = D > 0 ? truncated(m / D) : 0;
        if (columns == 2)
            page *= 2;
    } else {
        // The search returns the index after the page holding m, hence the step back; m exactly on
        // a top therefore counts for the page before.
        page = static_cast<long long>(binarySearch(static_cast<float>(m))) - 1;
    }
    return clampInt(page, 0, n - 1);
}

std::pair<int, int> LayoutModel::visibleRange(double originY) const {
    const int n = pageCount();
    const double Y = originY, H = screenHeight;
    if (adaptType == kFitPage || adaptType == kFullScreen) {
        const double D = fitRowHeight();
        if (n == 0 || !(D > 0))
            return {0, 0};
        const long long top = truncated(Y / D);
        const long long bottom = truncated((Y + H) / D);
        if (columns == 2) {
            // Starts one row early. With top 3 and bottom 4 the range is 4 to 10, or 4 to 12 in
            // full screen, which also adds a row below; the end is exclusive.
            const int first = clampInt(2 * top - 2, 0, n - 1);
            const long long last = adaptType == kFullScreen ? 2 * (bottom + 1) + 2 : 2 * bottom + 2;
            return {first, clampInt(last, 0, n)};
        }
        return {clampInt(top, 0, n - 1), clampInt(bottom + 1, 0, n)};
    }
    return {binarySearchLastEqualSmaller(static_cast<float>(Y)), binarySearchFirstEqualLarger(static_cast<float>(Y + H))};
}

LayoutRect LayoutModel::visibleArea(double originX, double originY, bool fullArea) const {
    return {originX, originY, screenWidth, fullArea ? screenHeight : visibleHeight()};
}

std::optional<LayoutRect> LayoutModel::visiblePart(const LayoutRect& area, const LayoutRect& frame) {
    const double x0 = std::max(area.x, frame.x);
    const double y0 = std::max(area.y, frame.y);
    const double x1 = std::min(area.x + area.width, frame.x + frame.width);
    const double y1 = std::min(area.y + area.height, frame.y + frame.height);
    // Rectangles that merely touch share no area and give nothing.
    if (!(x1 > x0) || !(y1 > y0))
        return std::nullopt;
    // The result is relative to the frame's corner: an area from y = 900 over a frame from y = 810
    // starts at 90.
    return LayoutRect{x0 - frame.x, y0 - frame.y, x1 - x0, y1 - y0};
}

}  // namespace docview
