// bench_page_sizes <file>: opens a document through the document holder and
// reads every page's size, as the document view does when it lays out.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    pages::startMuPDF();
    auto ref = pages::MuDocRef::create(argv[1]);
    if (!ref)
        return 1;
    fz_context* ctx = pages::mupdfContext();
    double area = 0;
    int rc = 0;
    fz_var(area);
    fz_var(rc);
    fz_try(ctx) {
        const int n = fz_count_pages(ctx, ref->doc());
        for (int i = 0; i < n; ++i) {
            fz_page* page = fz_load_page(ctx, ref->doc(), i);
            fz_rect r = fz_bound_page(ctx, page);
            fz_drop_page(ctx, page);
            area += double(r.x1 - r.x0) * (r.y1 - r.y0);
        }
    }
    fz_catch(ctx) rc = 1;
    std::printf("%.0f\n", area);
    return rc;
}
