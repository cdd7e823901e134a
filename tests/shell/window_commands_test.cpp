// The main window's commands that need no document, reached through the
// menu bar as the user reaches them: the update page (against the fixture
// server), full screen and minimising, the second site's pages, the
// handbook and closing tabs.
#include "shell/collection_view_controller.h"
#include "docview/mu_document_controller.h"
#include "docview/mu_tool_view.h"
#include "docview_test_support.h"
#include "engine/pages/document_property.h"
#include "service/account_tool.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/web/doc_web_view_controller.h"
#include "service/web/service_panel.h"
#include "shell/app_delegate.h"
#include "shell/head_view.h"
#include "shell/history_view_controller.h"
#include "shell/home_wiring.h"
#include "shell/main_window_controller.h"
#include "shell/menu_commands.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QAction>
#include <QDesktopServices>
#include <QHash>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using fixture::Fault;
using fixture::Request;
using shell::MainWindowController;
using service::web::VersionViewController;

const QByteArray kClientApi = "/api/client_api2.php";

void storeCoded(const char* key, const QString& plain) {
    platform::UserDefaults::standard().setValue(key, service::DocBase64::base64StringFromText(plain).toStdString());
}

// The window as the application makes it: its menu bar, then the home
// commands, then the start-up.
class WindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationVersion("2.5.1");
        app.setMainWindowController(&window);
        app.buildMenu(window.menuBar());
        shell::installHomeCommands(window);
        window.windowDidLoad();
        window.setScheduler([this](int ms, std::function<void()> task) { later.push_back({ms, std::move(task)}); });
        window.show();
        window.setGeometry(100, 50, 1000, 700);
        QApplication::processEvents();
    }
    void TearDown() override {
        // Pages dropped by their commands go when the loop gets to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The menu item of that title; fails the test when there is none or
    // more than one.
    QAction* item(const QString& title) {
        QList<QAction*> found;
        for (QAction* menu : window.menuBar()->actions())
            if (menu->menu())
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == title)
                        found.append(a);
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    void trigger(const QString& title) {
        if (QAction* a = item(title))
            a->trigger();
    }
    QList<VersionViewController*> versionPages() const {
        QList<VersionViewController*> shown;
        for (auto* page : window.contentView()->findChildren<VersionViewController*>(Qt::FindDirectChildrenOnly))
            if (page->isVisible())
                shown.append(page);
        return shown;
    }
    int tabCount() const { return window.tabView()->numberOfTabViewItems(); }
    shell::KLVTabBarItem* lastTab() const { return window.tabView()->tabViewItemAtIndex(tabCount() - 1); }

    struct Later {
        int ms;
        std::function<void()> task;
    };
    shell_test::IsolatedHome home;
    shell_test::FakeDocuments fakes;
    shell::AppDelegate app;
    MainWindowController window;
    std::vector<Later> later;
};

// ---- the update page against the fixture

class UpdatePage : public WindowCommands {
protected:
    void SetUp() override {
        server.installServiceRoutes();
        // The start-up's update file says what the defaults say already.
        server.on("GET", "/vorlapod/Mac_update.txt",
                  [](const Request&) { return fixture::Response::codec(R"({"Latest":"3.0"})"); });
        service::AccountTool::setHeartbeatScheduler(std::make_shared<shell_test::NoHeartbeat>());
        WindowCommands::SetUp();
        server.pointServiceAddressesHere();
        // The page's web view has no reason to trust the test authority.
        platform::UserDefaults::standard().setValue("network/apiOverTls", false);
        platform::setServiceAddress("clientDownloadPage", "http://127.0.0.1:1/download");
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        storeCoded(service::AccountTool::kNewVersionKey, QStringLiteral("3.0"));
    }
    void TearDown() override {
        shell_test::waitUntilQuiet(server);
        service::AccountTool::setHeartbeatScheduler(nullptr);
        WindowCommands::TearDown();
    }
    QStringList actsSent() const {
        QStringList acts;
        for (const Request& r : server.requestsTo(kClientApi))
            acts.append(r.act());
        return acts;
    }
    QString address(const QString& token) const {
        return server.httpUrl() + "/api/client_api2.php?act=updateshow&token=" + token + "&current=2.5.1&new=3.0";
    }
    fixture::FixtureServer server;
};

TEST_F(UpdatePage, WithoutATokenTheStartUpRequestGoesFirst) {
    // Its answer, good or not, opens the page with the token there is then.
    const struct {
        const char* name;
        std::optional<int> status;
        QString token;
    } cases[] = {{"answered", std::nullopt, QStringLiteral("fixture-token")}, {"failed", 500, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().removeValue(service::AccountTool::kTokenKey);
        server.clearLog();
        Fault held;
        held.hold = true;
        held.status = c.status;
        server.setFault(kClientApi, held, 1);
        trigger(QStringLiteral("检查更新…"));
        ASSERT_TRUE(shell_test::waitFor([&] { return server.heldCount() == 1; }));
        EXPECT_TRUE(versionPages().isEmpty());
        server.release();
        ASSERT_TRUE(shell_test::waitFor([&] { return versionPages().size() == 1; }));
        EXPECT_EQ(actsSent().value(0), QStringLiteral("start5"));
        EXPECT_EQ(versionPages()[0]->url().toStdString(), address(c.token).toStdString());
        EXPECT_EQ(versionPages()[0]->geometry(), window.contentView()->rect());
        versionPages()[0]->closeclick();
        EXPECT_TRUE(versionPages().isEmpty());
        server.clearFaults();
    }
}

TEST_F(UpdatePage, APropertiesWindowBlocksItAndAShownPageOnlyTakesTheAddress) {
    storeCoded(service::AccountTool::kTokenKey, QStringLiteral("t&1"));
    {
        pages::documentProperty properties(&window);
        properties.show();
        trigger(QStringLiteral("检查更新…"));
        EXPECT_TRUE(versionPages().isEmpty());
    }
    trigger(QStringLiteral("检查更新…"));
    ASSERT_EQ(versionPages().size(), 1);
    VersionViewController* page = versionPages()[0];
    EXPECT_EQ(page->url().toStdString(), address(QStringLiteral("t%261")).toStdString());
    EXPECT_TRUE(actsSent().isEmpty());  // a token: no start-up request

    // Asked again while shown: the same page keeps going, with the new
    // address stored for it.
    storeCoded(service::AccountTool::kNewVersionKey, QStringLiteral("4.0"));
    trigger(QStringLiteral("检查更新…"));
    ASSERT_EQ(versionPages().size(), 1);
    EXPECT_EQ(versionPages()[0], page);
    EXPECT_TRUE(page->url().endsWith(QStringLiteral("&new=4.0"))) << page->url().toStdString();
    window.openVersionViewWithUrl(QStringLiteral("http://127.0.0.1:1/other"));
    ASSERT_EQ(versionPages().size(), 1);
    EXPECT_EQ(page->url(), QStringLiteral("http://127.0.0.1:1/other"));

    // The page over the window blocks the account page.
    window.clickButtonWithType(MainWindowController::accountPageWord());
    EXPECT_TRUE(window.contentView()->findChildren<service::web::AccountViewController*>().isEmpty());
}

TEST_F(UpdatePage, ItsCommandsUpdateShowAFolderOrOpenAndCloseThePage) {
    storeCoded(service::AccountTool::kTokenKey, QStringLiteral("t"));
    shell_test::UrlRecorder browser, files;
    QDesktopServices::setUrlHandler("http", &browser, "open");
    QDesktopServices::setUrlHandler("file", &files, "open");
    test_support::TempDir dir;
    const std::string pdf = dir.file("report.pdf");
    std::ofstream(pdf) << "x";

    auto open = [&]() -> QPointer<VersionViewController> {
        trigger(QStringLiteral("检查更新…"));
        EXPECT_EQ(versionPages().size(), 1);
        return versionPages().value(0);
    };
    QPointer<VersionViewController> page = open();
    ASSERT_TRUE(page);
    page->MacCall(QJsonArray{QStringLiteral("startUpdate"), 0});
    EXPECT_TRUE(versionPages().isEmpty());
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral("http://127.0.0.1:1/download")});

    // Every opening after a close makes a fresh page (the old one is not
    // deleted yet, so the two cannot share an address).
    QPointer<VersionViewController> old = page;
    page = open();
    ASSERT_TRUE(page && old);
    EXPECT_NE(page, old);
    page->setFinderUrl(QString::fromStdString(dir.str()));
    page->MacCall(QJsonArray{QStringLiteral("openDirectory"), 0});
    EXPECT_TRUE(versionPages().isEmpty());
    EXPECT_EQ(files.opened, QStringList{QUrl::fromLocalFile(QString::fromStdString(dir.str())).toString()});

    page = open();
    ASSERT_TRUE(page);
    page->setPdfurl(QString::fromStdString(pdf));
    page->MacCall(QJsonArray{QStringLiteral("openLocal"), 0});
    EXPECT_EQ(tabCount(), 2);
    ASSERT_FALSE(fakes.made.empty());
    EXPECT_EQ(fakes.made.back()->request.argument, QString::fromStdString(pdf));
    EXPECT_TRUE(versionPages().isEmpty());
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("file");
}

// ---- window state

TEST_F(WindowCommands, FullScreenMinimiseAndZoom) {
    trigger(QStringLiteral("进入全屏幕"));
    ASSERT_TRUE(window.isFullScreen());
    const Qt::WindowStates full = window.windowState();
    trigger(QStringLiteral("进入全屏幕"));  // already there: nothing
    trigger(QStringLiteral("缩放"));
    EXPECT_EQ(window.windowState(), full);

    // Minimising leaves full screen first, and minimises only a second
    // later.
    trigger(QStringLiteral("最小化"));
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].ms, 1000);
    later[0].task();
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);

    // Outside full screen at once.
    later.clear();
    window.setWindowState(Qt::WindowNoState);
    trigger(QStringLiteral("最小化"));
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(later.empty());

    window.setWindowState(Qt::WindowNoState);
    trigger(QStringLiteral("缩放"));
    EXPECT_EQ(window.windowState(), Qt::WindowMaximized);
    trigger(QStringLiteral("缩放"));
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
}

// ---- pages and tabs

TEST_F(WindowCommands, SecondSitePagesOpenWebTabsWithTheirTitles) {
    platform::setServiceAddress("secondSite", "http://127.0.0.1:1");
    const struct {
        const char* item;
        QString title, address;
    } cases[] = {
        {"访问官网", QStringLiteral("沃拉阅读器-官网"),
         QStringLiteral("http://127.0.0.1:1/index.php?act=index_home&tag=client&platform=mac_client&client_version=2.5.1")},
        {"问题反馈", QStringLiteral("沃拉阅读器-十亿文档，轻松阅读"),
         QStringLiteral("http://127.0.0.1:1/index.php?act=client_help_info&platform=mac_client&client_version=2.5.1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const int before = tabCount();
        trigger(QString::fromUtf8(c.item));
        ASSERT_EQ(tabCount(), before + 1);
        EXPECT_EQ(window.tabView()->selectedIndex(), before);
        EXPECT_EQ(lastTab()->titleText(), c.title);
        EXPECT_EQ(lastTab()->itemType(), QStringLiteral("WEB-NORMAL"));
        auto* web = qobject_cast<service::web::DOCWebViewController*>(window.documentControllers().back()->view.data());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->urlStr(), c.address);
        EXPECT_TRUE(web->FirstPage());
        EXPECT_FALSE(web->clickBlock);
        EXPECT_FALSE(web->searchclick);
        EXPECT_NE(window.webVC(), web);  // not the last page the address routing made

        // Its links go through the address routing.
        ASSERT_TRUE(web->webclick);
        web->webclick(QStringLiteral("http://www.nuvex.com/p-777.html"));
        EXPECT_EQ(fakes.made.back()->request.argument, QStringLiteral("777"));
    }
}

// A click into a page that links opened hides the header's suggestions,
// which would otherwise stay over the page.
TEST_F(WindowCommands, AClickIntoALinkedPageHidesTheSuggestions) {
    platform::setServiceAddress("site", "http://127.0.0.1:1");
    auto suggestions = window.findChildren<shell::SearchSuggestions*>();
    ASSERT_EQ(suggestions.size(), 1);
    QTest::keyClicks(window.headView()->searchField(), QStringLiteral("a"));
    ASSERT_TRUE(suggestions[0]->isListVisible());

    window.setupDocWebViewUrl(QStringLiteral("http://127.0.0.1:1/list.html"));
    auto* web = qobject_cast<service::web::DOCWebViewController*>(window.documentControllers().back()->view.data());
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->searchclick);
    web->searchclick();
    EXPECT_FALSE(suggestions[0]->isListVisible());
}

TEST_F(WindowCommands, TheHandbookOpensAsAnOnlineDocument) {
    platform::setServiceAddress("site", "http://www.nuvexhelp.com");
    for (const auto& [setting, code] : {std::pair{"", "1"}, {"4321", "4321"}}) {
        if (*setting)
            platform::UserDefaults::standard().setValue("handbookCode", std::string(setting));
        trigger(QStringLiteral("使用手册"));
        ASSERT_FALSE(fakes.made.empty());
        EXPECT_EQ(fakes.made.back()->request.kind, QStringLiteral("web"));
        EXPECT_EQ(fakes.made.back()->request.argument, QString::fromLatin1(code));
    }
}

TEST_F(WindowCommands, ClosingTabsKeepsTheHomeTab) {
    platform::setServiceAddress("secondSite", "http://127.0.0.1:1");
    trigger(QStringLiteral("问题反馈"));
    ASSERT_EQ(tabCount(), 2);
    // The menu item is off on the home tab; the command itself keeps the
    // tab whoever sends it.
    window.tabView()->selectTabViewItemAtIndex(0);
    EXPECT_FALSE(item(QStringLiteral("关闭标签"))->isEnabled());
    window.closeFile();
    EXPECT_EQ(tabCount(), 2);
    EXPECT_EQ(window.tabView()->tabViewItemAtIndex(0)->itemType(), QStringLiteral("WEB-HOME"));
    window.tabView()->selectTabViewItemAtIndex(1);
    trigger(QStringLiteral("关闭标签"));
    EXPECT_EQ(tabCount(), 1);
    window.closeFile();  // the home tab alone
    EXPECT_EQ(tabCount(), 1);
    EXPECT_EQ(window.documentControllers().size(), 1u);

    trigger(QStringLiteral("关闭窗口"));
    EXPECT_FALSE(window.isVisible());
    window.show();
    trigger(QStringLiteral("退出"));
    EXPECT_FALSE(window.isVisible());
}

// The application installs the home commands before the window's start-up
// makes the home tab: that home page must be answered too.
TEST_F(WindowCommands, TheHomePageMadeAtStartUpIsAnswered) {
    auto* homePage = qobject_cast<shell::HistoryViewController*>(window.documentControllers()[0]->view.data());
    ASSERT_TRUE(homePage);
    EXPECT_NE(homePage->delegate(), nullptr);
}

// Every command of the table has one item in the bar: the window's own
// items are used, not doubled, and the others are added.
TEST_F(WindowCommands, EachCommandHasOneMenuItem) {
    for (const shell::MenuEntry& e : shell::menuEntries()) {
        if (e.action.isEmpty() || e.document)
            continue;
        SCOPED_TRACE(e.action.toStdString());
        item(e.title);
    }
    // Two items of one key would leave the key to neither.
    QHash<QString, QString> byKey;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                for (const QKeySequence& key : a->shortcuts()) {
                    const QString text = key.toString();
                    EXPECT_FALSE(byKey.contains(text)) << text.toStdString() << ": " << a->text().toStdString()
                                                       << " and " << byKey.value(text).toStdString();
                    byKey.insert(text, a->text());
                }
    // Opening comes first in the file menu.
    QMenu* file = nullptr;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("文件"))
            file = menu->menu();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->actions().value(0)->text(), QStringLiteral("打开…"));
}

}  // namespace


namespace {

// The window with a real document tab: the tool bar's collect button and
// the page menu's item both ask for the add-to-collection sheet.
class CollectingWindow : public ::testing::Test {
protected:
    void SetUp() override {
        app.setMainWindowController(&window);
        app.buildMenu(window.menuBar());
        shell::installHomeCommands(window);
        window.windowDidLoad();
        window.show();
        window.setGeometry(100, 50, 1000, 700);
        QApplication::processEvents();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QList<shell::CollectionAddWindowController*> shownSheets() const {
        QList<shell::CollectionAddWindowController*> shown;
        for (auto* sheet : window.findChildren<shell::CollectionAddWindowController*>())
            if (sheet->isVisible())
                shown.append(sheet);
        return shown;
    }
    shell_test::IsolatedHome home;
    test_support::TempDir files;
    shell::AppDelegate app;
    MainWindowController window;
};

}  // namespace

TEST_F(CollectingWindow, TheCollectButtonAndThePageMenuOpenTheSheet) {
    const std::string path = files.file("report.pdf");
    ASSERT_TRUE(docview_test::writePdf(path, std::vector<docview::PageSize>(6, {600, 800})));
    window.openDocumentWithFilePath(QString::fromStdString(path));
    shell::DocumentTab* tab = window.selectedDocument();
    ASSERT_TRUE(tab);
    auto* doc = qobject_cast<docview::MuDocumentController*>(tab->view());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->collectionFileModel());

    const std::vector<std::pair<const char*, std::function<void()>>> askers = {
        {"tool bar", [&] { doc->toolView()->collectButtonClick(); }},
        {"page menu", [&] {
             ASSERT_TRUE(doc->addCollectionItem);
             doc->addCollectionItem();
         }},
    };
    for (const auto& [who, ask] : askers) {
        SCOPED_TRACE(who);
        ask();
        // The button's action runs on a later turn.
        ASSERT_TRUE(shell_test::waitFor([&] { return shownSheets().size() == 1; }));
        shownSheets().first()->cancelButtonClick();
        EXPECT_TRUE(shownSheets().isEmpty());
    }
    // Its OK closes it too, and Escape (the dialog's reject).
    for (const auto& [how, finish] :
         std::vector<std::pair<const char*, std::function<void(shell::CollectionAddWindowController*)>>>{
             {"ok", [](auto* sheet) { sheet->ensureButtonClick(); }},
             {"escape", [](auto* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
         }) {
        SCOPED_TRACE(how);
        doc->addCollectionItem();
        ASSERT_EQ(shownSheets().size(), 1);
        finish(shownSheets().first());
        EXPECT_TRUE(shownSheets().isEmpty());
    }
}
