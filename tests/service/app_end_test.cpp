// The shared network objects stop their threads when the application object
// goes: a thread left running into the exit handlers can be inside the TLS
// library while it tears itself down. Each test makes and destroys its own
// application (this program has no main-made one).
#include "service/http_tool.h"
#include "service/tq_download_manager.h"
#include "tests/support/own_application.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test_support::makeApplication;

// How many threads of this process carry the name (as the system keeps it,
// cut to 15 characters).
int threadsNamed(const QString& name) {
    const QString shortName = name.left(15);
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == shortName)
            ++count;
    }
    return count;
}

// Qt names the connection thread of a network manager so.
const QString kConnectionThread = QStringLiteral("QNetworkAccessManager thread");
const QString kDownloadThread = QStringLiteral("downloads");

bool noThreadNamed(const QString& name) {
    // A joined thread leaves the system's table a moment after it said it ended.
    return test_support::waitUntil([&] { return threadsNamed(name) == 0; }, [] { QThread::msleep(5); });
}

TEST(ApplicationEnd, SharedNetworkThreadsEndWithTheApplication) {
    ASSERT_EQ(threadsNamed(kConnectionThread), 0);
    ASSERT_EQ(threadsNamed(kDownloadThread), 0);
    for (int round = 0; round < 2; ++round) {  // the second round uses the tools made anew
        auto app = makeApplication();
        // A listener that never answers: the request stays open on the
        // manager's connection thread until the application ends.
        auto silent = std::make_unique<QTcpServer>();
        ASSERT_TRUE(silent->listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(silent->serverPort());
        service::HttpTool::getWithURL(address, {}, nullptr, nullptr);
        service::TQDownloadManager::sharedInstance();
        ASSERT_TRUE(test_support::waitUntil([] { return threadsNamed(kConnectionThread) == 1; },
                                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }))
            << "round " << round;
        ASSERT_TRUE(test_support::waitUntil([&] { return silent->hasPendingConnections(); },
                                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }));
        // The thread names itself once it runs, which under load may be a
        // moment after it was started.
        EXPECT_TRUE(test_support::waitUntil([] { return threadsNamed(kDownloadThread) == 1; },
                                            [] { QThread::msleep(5); }))
            << "round " << round;

        silent.reset();
        app.reset();
        EXPECT_TRUE(noThreadNamed(kConnectionThread)) << "round " << round;
        EXPECT_TRUE(noThreadNamed(kDownloadThread)) << "round " << round;
    }
}

}  // namespace
