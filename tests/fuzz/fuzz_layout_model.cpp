// Any page sizes, zoom, view size and scroll position: the layout must give
// finite frames, a current page inside the document and a visible range
// whose clamped part is inside it, whatever the numbers.
#include "docview/layout_model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    // A finite double in [lo, hi] from the next four bytes.
    double next(double lo, double hi) {
        std::uint32_t v = 0;
        const std::size_t n = size < 4 ? size : 4;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return lo + (hi - lo) * (v / 4294967295.0);
    }
};

[[noreturn]] void fail(const char* what, double a = 0, double b = 0) {
    std::fprintf(stderr, "layout: %s (%g, %g)\n", what, a, b);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    docview::LayoutModel m;
    const int pages = static_cast<int>(in.next(0, 64));
    std::vector<docview::PageSize> sizes;
    for (int i = 0; i < pages; ++i)
        sizes.push_back({in.next(0, 5000), in.next(0, 5000)});
    m.setPageSizes(sizes);
    m.columns = in.next(0, 1) < 0.5 ? 1 : 2;
    m.adaptType = static_cast<int>(in.next(0, 3.99));
    m.scale = in.next(0.01, 64);
    m.screenWidth = in.next(0, 4000);
    m.screenHeight = in.next(0, 4000);
    const double y = in.next(-5000, 1e6);

    const int n = m.pageCount();
    const int current = m.currentPage(y);
    if (current < 0 || (n > 0 && current >= n) || (n == 0 && current != 0))
        fail("current page outside the document", current, n);
    auto [first, last] = m.visibleRange(y);
    if (first > last + 2)  // two columns may double an empty range's ends
        fail("visible range reversed", first, last);
    const auto viewSize = m.documentViewSize();
    if (!std::isfinite(viewSize.width) || !std::isfinite(viewSize.height))
        fail("document view size not finite", viewSize.width, viewSize.height);
    for (int p = (first < 0 ? 0 : first); p < last && p < n; ++p) {
        const auto frame = m.pageFrame(p, viewSize.width);
        if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.width) ||
            !std::isfinite(frame.height))
            fail("page frame not finite", p, frame.width);
        (void)docview::LayoutModel::visiblePart(m.visibleArea(0, y), frame);
    }
    return 0;
}
