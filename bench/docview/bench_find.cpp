// bench_find <file> <word>: the find bar of a document view searches the
// whole document for a word it does not hold (every page is searched), then
// mutool extracts the text of the same pages; one line gives the wall time
// of each per page and their ratio.
#include "bench_home.h"
#include "docview/klv_search_view.h"
#include "docview/mu_document_controller.h"
#include "engine/pages/mupdf_context.h"
#include "platform/main_queue.h"
#include "widgets/klv_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_find <file> <word>\n");
        return 2;
    }
    BenchHome home;
    QApplication app(argc, argv);
    pages::startMuPDF();

    const QString path = QString::fromLocal8Bit(argv[1]);
    docview::MuDocumentController view("local", "bench", path, {});
    view.resize(1000, 840);
    view.show();
    view.resetupFrame(QRectF(0, 0, 1000, 840));
    if (!view.docRef())
        return 1;
    const int n = view.pageCount();
    pages::mupdfQueue()->sync([] {});
    platform::drainMainQueue();

    QElapsedTimer timer;
    timer.start();
    view.searchView()->searchTextField()->setText(QString::fromLocal8Bit(argv[2]));
    view.controlTextDidChange();
    pages::mupdfQueue()->sync([] {});  // the whole loop is one task
    platform::drainMainQueue();
    const double ours = timer.nsecsElapsed() / 1e9;
    if (view.searchPage() != -1) {
        std::fprintf(stderr, "bench_find: the word was found\n");
        return 1;
    }

    timer.restart();
    QProcess mutool;
    mutool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mutool.start("mutool", {"draw", "-q", "-F", "txt", "-o", "/dev/null", path, QStringLiteral("1-%1").arg(n)});
    if (!mutool.waitForFinished(-1) || mutool.exitCode() != 0) {
        std::fprintf(stderr, "bench_find: mutool failed\n");
        return 1;
    }
    const double peer = timer.nsecsElapsed() / 1e9;
    const double ratio = peer > 0 ? ours / peer : 0;
    std::printf("%-22s ours %9.3f ms/page  peer %9.3f ms/page  ratio %5.2f  target <= %.2f\n", "docview-find-absent",
                1000 * ours / n, 1000 * peer / n, ratio, 1.3);
    return 0;
}
