// bench_docview scroll <file>: a document view of 1000 × 840 points at
// actual size scrolls the whole document a visible height at a time; after
// each step the settle ticks are forced and the renders they queue are
// waited for, as the view does once a scroll stops. Then mutool draws the
// same pages at the same resolution (144 dpi: screen scale 2), and one line
// gives the CPU time of each per page and their ratio.
//
// Also printed: the most page views alive at once against the widest
// visible range, and the growth of the peak resident set.
#include "bench_home.h"
#include "docview/mu_document_controller.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/screen_scale.h"
#include "platform/main_queue.h"

#include <QApplication>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void settle() {
    pages::mupdfQueue()->sync([] {});
    platform::drainMainQueue();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "scroll") != 0) {
        std::fprintf(stderr, "usage: bench_docview scroll <file>\n");
        return 2;
    }
    BenchHome home;
    QApplication app(argc, argv);
    pages::startMuPDF();
    pages::setScreenScale(2.0f);
    const long before = peakKiB();

    const QString path = QString::fromLocal8Bit(argv[2]);
    docview::MuDocumentController view("local", "bench", path, {});
    view.resize(1000, 840);
    view.show();
    view.resetupFrame(QRectF(0, 0, 1000, 840));
    if (!view.docRef())
        return 1;
    view.scaleToRealSize();

    settle();
    const double cpuStart = cpuSeconds(RUSAGE_SELF);
    const docview::LayoutModel& layout = view.layout();
    int visited = 0, liveMost = 0, rangeMost = 0;
    for (int step = 0;; ++step) {
        view.calculateScrollPosition();  // the position moved
        view.calculateScrollPosition();  // and stopped: the sharp pass
        settle();
        const double y = view.canvas()->origin().y();
        auto [first, last] = layout.visibleRange(y);
        first = std::max(first, 0);
        last = std::min(last, view.pageCount());
        rangeMost = std::max(rangeMost, last - first);
        liveMost = std::max(liveMost, int(view.pageViews().size()));
        visited = std::max(visited, last);
        const double next = y + 800;
        view.canvas()->scrollPoint(QPointF(0, next));
        if (view.canvas()->origin().y() == y)
            break;
    }
    settle();
    const double ours = cpuSeconds(RUSAGE_SELF) - cpuStart;
    std::fprintf(stderr, "docview scroll: %d pages, at most %d views alive (visible range at most %d), peak RSS +%ld KiB\n",
                 visited, liveMost, rangeMost, peakKiB() - before);

    const double childStart = cpuSeconds(RUSAGE_CHILDREN);
    QProcess mutool;
    mutool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mutool.start("mutool", {"draw", "-q", "-a", "-c", "rgba", "-r", "144", "-F", "pam", "-o", "/dev/null", path,
                            QStringLiteral("1-%1").arg(visited)});
    if (!mutool.waitForFinished(-1) || mutool.exitCode() != 0) {
        std::fprintf(stderr, "bench_docview: mutool failed\n");
        return 1;
    }
    const double peer = cpuSeconds(RUSAGE_CHILDREN) - childStart;
    const double ratio = peer > 0 ? ours / peer : 0;
    std::printf("%-22s ours %9.3f ms/page  peer %9.3f ms/page  ratio %5.2f  target <= %.2f\n", "docview-scroll-cpu",
                1000 * ours / visited, 1000 * peer / visited, ratio, 1.5);
    return liveMost <= rangeMost ? 0 : 1;
}
