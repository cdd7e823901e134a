// The reader's entry point: one reader per user (a later start hands its
// file or link to the running one and ends), then the launch.
#include "platform/paths.h"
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

    shell::AppDelegate delegate;
    guard.received = [&delegate](const QStringList& forwarded) { delegate.openArguments(forwarded); };
    // Our own request is made before the launch has finished, so it opens a
    // second after it, in the window the launch made.
    delegate.openArguments(request);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
