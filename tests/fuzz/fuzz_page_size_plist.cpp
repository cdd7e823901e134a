// Any bytes as "pageSize.plist": the reader gives nothing or one finite,
// non-negative size per entry, and the layout built from those sizes gives
// finite page tops and frames and a current page inside the document.
#include "docview/document_settings.h"
#include "docview/layout_model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fail(const char* what, double a = 0) {
    std::fprintf(stderr, "page sizes: %s (%g)\n", what, a);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sizes = docview::parsePageSizeList(reinterpret_cast<const char*>(data), size);
    if (!sizes)
        return 0;
    if (sizes->empty())
        fail("an empty list must read as none");
    for (const docview::PageSize& s : *sizes) {
        if (!std::isfinite(s.width) || !std::isfinite(s.height) || s.width < 0 || s.height < 0)
            fail("size", s.width);
    }
    docview::LayoutModel m;
    m.setPageSizes(*sizes);
    m.screenWidth = 1200;
    m.screenHeight = 800;
    const int n = m.pageCount();
    for (int columns = 1; columns <= 2; ++columns) {
        m.columns = columns;
        for (int adapt = 0; adapt <= 3; ++adapt) {
            m.adaptType = adapt;
            const double end = m.documentViewSize().height;
            if (!std::isfinite(end))
                fail("document height", end);
            for (double y : {0.0, end / 3, end}) {
                const int current = m.currentPage(y);
                if (n > 0 && (current < 0 || current >= n))
                    fail("current page", current);
            }
            for (int p = 0; p < n && p < 64; ++p) {
                const docview::LayoutRect f = m.pageFrame(p, m.documentViewSize().width);
                if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.width) || !std::isfinite(f.height))
                    fail("frame", p);
            }
        }
    }
    return 0;
}
