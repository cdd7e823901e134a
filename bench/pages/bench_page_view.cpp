// bench_page_view render <file> <page from 1> <times>: a fresh page view per
// round renders the page as the document view asks for it (whole page at
// screen scale 2, offscreen), timed until the image is handed over.
// bench_page_view print <file> <page from 1> <times>: the printer's page
// image (four pixels a point) of that page, each round.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_page_view.h"
#include "engine/pages/mu_print_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/screen_scale.h"
#include "platform/main_queue.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QSizeF pageSize(const std::shared_ptr<pages::MuDocRef>& ref, int number) {
    QSizeF size;
    pages::mupdfQueue()->sync([&] {
        pages::PageRenderState state;
        if (pages::ensurePageLoaded(ref->doc(), number, state))
            size = QSizeF(state.pageWidth, state.pageHeight);
        pages::dropPageRenderState(state);
    });
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "render") != 0 && std::strcmp(argv[1], "print") != 0)) {
        std::fprintf(stderr, "usage: bench_page_view render|print <file> <page> <times>\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pages::startMuPDF();
    auto ref = pages::MuDocRef::create(argv[2]);
    if (!ref)
        return 1;
    const int number = std::atoi(argv[3]) - 1;
    const int times = std::atoi(argv[4]);
    const QSizeF size = pageSize(ref, number);
    if (size.isEmpty())
        return 1;

    if (std::strcmp(argv[1], "print") == 0) {
        pages::MuPrintView printView(ref);
        for (int t = 0; t < times; ++t)
            if (printView.imageBack(ref->doc(), number, size).isNull())
                return 1;
        return 0;
    }
    pages::setScreenScale(2.0f);
    for (int t = 0; t < times; ++t) {
        pages::MuPageView view(QRect(QPoint(0, 0), size.toSize()), ref, number, nullptr);
        view.loadPageWithSize(size);
        while (view.pageImage().isNull()) {
            pages::mupdfQueue()->sync([] {});
            platform::drainMainQueue();
        }
    }
    pages::mupdfQueue()->sync([] {});
    return 0;
}
