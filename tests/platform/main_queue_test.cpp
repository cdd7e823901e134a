/*
 * Posts tasks to the GUI thread and checks where, in what order and whether they run, then checks
 * how an alert appears. Posted tasks wait for the event loop, so the queue tests pump events until
 * a condition holds. The alert tests look for the message box among the window's children, or
 * install a recorder that receives the message instead.
 */
#include "platform/alerter.h"
#include "platform/main_queue.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

namespace {
void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

TEST(MainQueue, TasksFromOtherThreadsRunOnTheGuiThreadInSenderOrder) {
    std::vector<int> seen;
    std::atomic<bool> offThread{false};
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i)
            mainAsync([&, i] {
                if (QThread::currentThread() != qApp->thread())
                    offThread = true;
                seen.push_back(i);
            });
    });
    // Joined before the assertion, because a fatal failure leaves the test at once and destroying
    // a joinable std::thread terminates the program.
    sender.join();
    ASSERT_TRUE(test_support::waitUntil([&] { return seen.size() == 100; }, pump));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(offThread.load());
}

TEST(MainQueue, TaskForADestroyedContextIsDropped) {
    auto* context = new QObject;
    bool ran = false, later = false;
    mainAsync(context, [&] { ran = true; });
    delete context;
    // Works as a marker: it is queued after the task under test, so once it has run, the earlier
    // task is known to be dropped and not merely waiting.
    mainAsync([&] { later = true; });
    ASSERT_TRUE(test_support::waitUntil([&] { return later; }, pump));
    EXPECT_FALSE(ran);
}

TEST(Alerter, ShowsAWindowModalBoxWithTheHouseTitleAndButton) {
    QWidget window;
    window.show();
    Alerter::showAlert(&window, QStringLiteral("此文档不存在。"));
    // Reaching this line with the box still open shows that showAlert does not wait for the user.
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(box->text(), QStringLiteral("此文档不存在。"));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    const auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("知道了"));
    box->close();
}

TEST(Alerter, RecorderReplacesTheBox) {
    QWidget window;
    QString recorded;
    Alerter::setRecorder([&](QWidget* w, const QString& m) {
        EXPECT_EQ(w, &window);
        recorded = m;
    });
    Alerter::showAlert(&window, QStringLiteral("xdf 文件解析错误!"));
    // The recorder outlives this call and refers to locals of the test, so it must be removed
    // before they go.
    Alerter::setRecorder(nullptr);
    EXPECT_EQ(recorded, QStringLiteral("xdf 文件解析错误!"));
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}
