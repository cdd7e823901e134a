// The reader's entry point: one reader per user (a later start hands its
// file or link to the running one and ends), then the launch.
#include "annotations/document_note_tools.h"
#include "clouddisk/vorla_disk_view_controller.h"
#include "docview/mu_document_controller.h"
#include "docview/service_opener.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/pages/mu_text_select_view.h"
#include "platform/app_lifetime.h"
#include "platform/paths.h"
#include "service/account_tool.h"
#include "service/postil_sync.h"
#include "shell/app_delegate.h"
#include "shell/instance_guard.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvex"));
    QApplication::setApplicationVersion(QStringLiteral(READER_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nuvex-reader"));
    QApplication::setQuitOnLastWindowClosed(true);
    // Made right after the application so that it goes right before it, when
    // every local below is gone: what their destructors handed to deleteLater
    // (web views among them) is deleted while the web engine still runs.
    struct DeferredDeletes {
        ~DeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    } deferredDeletes;

    const QStringList request = shell::requestArguments(app.arguments().mid(1), QDir::currentPath());

    shell::InstanceGuard guard(QString::fromStdString(platform::bundleIdentifier()));
    switch (guard.acquire(request)) {
    case shell::InstanceGuard::Outcome::Forwarded:
        return 0;
    case shell::InstanceGuard::Outcome::Failed:
        std::fprintf(stderr, "nuvex-reader: another reader is running but does not answer\n");
        return 1;
    case shell::InstanceGuard::Outcome::Unguarded:
        std::fprintf(stderr, "nuvex-reader: cannot guard against a second reader; running alone\n");
        break;
    case shell::InstanceGuard::Outcome::Primary:
        break;
    }

    // Online and unpacked documents open through the service; every
    // document view gets the annotation tools, every page the selection
    // and annotation overlay.
    docview::MuDocumentController::setOpenerFactory(docview::makeServiceOpener);
    annotations::installDocumentNoteTools();
    pages::MuTextSelectView::install();
    // Annotations of the service's documents are reported to it as they
    // change, with the login token of the moment.
    annotation_file::INIParserTool::setReporter(
        std::make_shared<service::PostilSync>([] { return service::AccountTool::tokenID(); }));
    // The reporter's network manager goes with the application, not with the
    // exit handlers after it.
    platform::whenApplicationEnds([] { annotation_file::INIParserTool::setReporter(nullptr); });

    shell::AppDelegate delegate;
    // The cloud-disk tab, made the first time it is asked for.
    delegate.mainWindowController()->makeDiskController = [](shell::MainWindowController* window) -> QWidget* {
        auto* disk = new clouddisk::VorlaDiskViewController;
        disk->loadWithUrlStr(shell::bundlePath() + QStringLiteral("/default.html"));
        disk->FirstPage = false;
        QPointer<shell::MainWindowController> w(window);
        disk->webclick = [w](const QString& address) {
            if (w)
                w->setupDocWebViewUrl(address);
        };
        disk->clickBlock = [w](const QString& word) {
            if (w)
                w->clickButtonWithType(word);
        };
        disk->openLocalFile = [w](const QString& path) {
            if (w)
                w->openDocumentWithFilePath(path);
        };
        disk->openOnlineFile = [w](const QString& code) {
            if (w)
                w->openDocumentWithPid(code);
        };
        return disk;
    };
    guard.received = [&delegate](const QStringList& forwarded) { delegate.openArguments(forwarded); };
    // Our own request is made before the launch has finished, so it opens a
    // second after it, in the window the launch made.
    delegate.openArguments(request);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
