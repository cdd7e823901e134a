#include "shell/app_delegate.h"

#include "service/doc_base64.h"
#include "tests/shell/shell_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new shell::MainWindowController;
        app.setMainWindowController(window);
        window->windowDidLoad();
        app.setScheduler([this](int ms, std::function<void()> task) { scheduled.push_back({ms, std::move(task)}); });
        app.setActiveSource([this] { return active; });
    }
    void TearDown() override {
        app.setMainWindowController(nullptr);
        delete window;
    }
    QString pdf(const std::string& name) {
        const std::string path = files.file(name);
        std::ofstream(path) << "x";
        return QString::fromStdString(path);
    }
    int tabs() const { return window->tabView()->numberOfTabViewItems(); }

    shell_test::IsolatedHome home;
    shell_test::FakeDocuments fakes;
    test_support::TempDir files;
    shell::AppDelegate app;
    shell::MainWindowController* window = nullptr;
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    bool active = true;
};

TEST_F(OpenerTest, BeforeLaunchASecondLaterAfterItAtOnce) {
    app.openArguments({pdf("early.pdf")});
    EXPECT_EQ(tabs(), 1);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, 1000);
    app.setIsStart(true);
    scheduled[0].second();  // opens without asking again
    EXPECT_EQ(tabs(), 2);

    app.openArguments({pdf("late.pdf"), pdf("ignored.pdf")});
    EXPECT_EQ(tabs(), 3);  // at once, the first only
    EXPECT_EQ(scheduled.size(), 1u);
}

TEST_F(OpenerTest, LinksOpenByCodeAndALinkToAPathOnlyShowsTheSheet) {
    app.setIsStart(true);
    const QString page = "vorlapod://" + service::DocBase64::base64StringFromText("http://www.nuvex.com/p-12345.html");
    app.openArguments({page});
    ASSERT_EQ(tabs(), 2);
    EXPECT_EQ(fakes.made.back()->request.kind, "web");
    EXPECT_EQ(fakes.made.back()->request.argument, "12345");
    app.openArguments({page});
    EXPECT_EQ(tabs(), 2);

    const std::string secret = files.file("secret.pdf");
    std::ofstream(secret) << "x";
    app.openArguments({"vorlapod://" + service::DocBase64::base64StringFromText(QString::fromStdString(secret))});
    EXPECT_EQ(home.sheets, QStringList{"此文档不存在。"});
    EXPECT_EQ(tabs(), 2);

    app.openArguments({QUrl::fromLocalFile(pdf("by url.pdf")).toString()});
    EXPECT_EQ(tabs(), 3);
}

TEST_F(OpenerTest, InTheBackgroundTheWindowComesForwardOnceAtActivation) {
    app.setIsStart(true);
    active = false;
    window->show();
    QWidget other;
    other.show();
    other.activateWindow();
    app.openArguments({pdf("a.pdf")});
    EXPECT_EQ(tabs(), 2);  // opened at once
    app.applicationDidBecomeActive();
    EXPECT_TRUE(shell_test::waitFor([&] { return QApplication::activeWindow() == window; }, 1000));
    other.activateWindow();
    shell_test::waitFor([&] { return QApplication::activeWindow() == &other; }, 1000);
    app.applicationDidBecomeActive();  // only once
    shell_test::pumpFor(50);
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

}  // namespace
