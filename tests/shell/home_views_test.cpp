// The home tab's views: the preferences sheet, the collections panel, the
// recent grid, the header's search against the fixture server, the account
// page and the log export.
#include "docview_test_support.h"

#include "shell/account_page.h"
#include "shell/app_commands.h"
#include "shell/collection_view_controller.h"
#include "shell/head_view.h"
#include "shell/history_view_controller.h"
#include "shell/main_delegate.h"
#include "shell/setup_controler.h"
#include "service/http_tool.h"
#include "tests/support/fixture_server/search_routes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QListWidget>
#include <QNetworkProxy>
#include <QStandardItemModel>
#include <QTest>

using namespace shell;
using namespace docview_test;
using service::store::CollectionFileModel;
using service::store::HistoryFileModel;

namespace {

struct Recorder : MainDelegate {
    std::vector<std::string> calls;
    std::vector<HistoryFileModel> histories;
    std::vector<CollectionFileModel> collections;
    void openPDFFileWithHistoryFileModel(const HistoryFileModel& m) override {
        calls.push_back("openHistory");
        histories.push_back(m);
    }
    void openPDFFileWithCollectionFileModel(const CollectionFileModel& m) override {
        calls.push_back("openCollection");
        collections.push_back(m);
    }
    void cancelSelcetCollectionFileModel() override { calls.push_back("cancel"); }
    void hiddenDeleteCollectionItem() override { calls.push_back("hiddenDelete"); }
    void hiddenCollectionView() override { calls.push_back("hiddenCollection"); }
};

class HomeViews : public DocViewTest {};

// ---- preferences

TEST_F(HomeViews, PreferencesOkCancelAndReread) {
    std::vector<QString> zooms;
    {
        SetupControler sheet;
        EXPECT_EQ(sheet.zoomBox()->currentText(), QStringLiteral("适合页面"));
        EXPECT_TRUE(sheet.keepLocationButton()->isChecked() && sheet.checkUpdateButton()->isChecked() &&
                    sheet.keephistoryButton()->isChecked());
        sheet.ensureblock = [&](const QString&, const QString& zoom) { zooms.push_back(zoom); };
        sheet.ensureclick();
    }
    auto dict = readPreferencesFile();
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, preferencesDictionary(Preferences{}));
    EXPECT_EQ(zooms, std::vector<QString>{QStringLiteral("适合页面")});

    // "no" is on; cancel writes nothing.
    platform::writePlistDictionary(preferencesPath(), {{kKeepHistoryKey, "no"}, {kCheckUpdateKey, "NO"},
                                                       {kScaleKey, "200%"}});
    {
        SetupControler sheet;
        EXPECT_TRUE(sheet.keephistoryButton()->isChecked());
        EXPECT_FALSE(sheet.checkUpdateButton()->isChecked());
        EXPECT_EQ(sheet.zoomBox()->currentText(), QStringLiteral("200%"));
        bool closed = false;
        sheet.closeClick = [&] { closed = true; };
        sheet.keephistoryButton()->setChecked(false);
        sheet.cancelclick();
        EXPECT_TRUE(closed);
    }
    EXPECT_EQ(docview::prefsText(*readPreferencesFile(), kKeepHistoryKey), "no");

    // The custom layout asks for the custom zoom dialog.
    SetupControler sheet;
    int custom = 0;
    sheet.customblock = [&] { ++custom; };
    sheet.laoutBox()->setCurrentIndex(1);
    sheet.actonclick();
    sheet.laoutBox()->setCurrentIndex(0);
    sheet.actonclick();
    EXPECT_EQ(custom, 1);
}

TEST_F(HomeViews, PreferencesClearHistory) {
    database_->insertDataWithHistoryFileModel({"a", "local", "/a.pdf", "", "/a.pdf", 0, "5"});
    SetupControler sheet;
    sheet.setDatabase(database_.get());
    sheet.clearHistoryButton()->click();
    EXPECT_TRUE(database_->searchHistoryFileModel().empty());
}

// ---- collections

CollectionFileModel webRecord(std::uint64_t page) {
    CollectionFileModel m;
    m.fileId = "code9";
    m.type = "web";
    m.fileName = "Report";
    m.fileFormat = "PDF";
    m.pageCount = 10;
    m.currentPage = page;
    return m;
}

TEST_F(HomeViews, CollectionsAddRenameAndOrder) {
    addCollectionEntry(*database_, webRecord(4), "web", "A", 100);
    addCollectionEntry(*database_, webRecord(4), "web", "B", 100);
    auto rows = database_->searchCollectionDatalist();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].subTitle, "B");

    // Pages 5 and 6 in the same second: two entries, each its own key.
    addCollectionEntry(*database_, webRecord(5), "web", "", 100);
    rows = database_->searchCollectionDatalist();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].createTime, rows[1].createTime);

    CollectionViewController panel;
    panel.setDatabase(database_.get());
    ASSERT_EQ(panel.dataList().size(), 2u);
    EXPECT_EQ(panel.dataList()[0].currentPage, 5u);  // stored last, on top
    EXPECT_EQ(panel.cellAt(1)->fileDetailLabel()->text(), QStringLiteral("B(第5页)"));
    EXPECT_EQ(panel.cellAt(0)->toolTip(), QStringLiteral("Report((第6页))"));
    EXPECT_EQ(panel.cellAt(0)->imageName(), QStringLiteral("doc_action_pdf.png"));

    // Deleting one leaves the other.
    panel.deleteRow(0);
    rows = database_->searchCollectionDatalist();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].subTitle, "B");
}

TEST_F(HomeViews, CollectionsSelection) {
    for (std::uint64_t p : {1, 2, 3})
        addCollectionEntry(*database_, webRecord(p), "web", "", 200 + std::int64_t(p));
    CollectionViewController panel;
    Recorder rec;
    panel.setDelegate(&rec);
    panel.setDatabase(database_.get());
    EXPECT_TRUE(rec.calls.empty());  // a reload is silent

    panel.tableView()->setCurrentRow(1);
    ASSERT_EQ(rec.calls, std::vector<std::string>{"openCollection"});
    EXPECT_EQ(rec.collections[0].currentPage, 2u);
    EXPECT_EQ(panel.selectCellIndex(), 1);
    panel.tableView()->setCurrentRow(1);  // reselecting opens nothing
    EXPECT_EQ(rec.calls.size(), 1u);
    panel.tableView()->clearSelection();
    EXPECT_EQ(rec.calls.back(), "cancel");
    EXPECT_EQ(panel.selectCellIndex(), -1);

    panel.tableView()->setCurrentRow(0);
    rec.calls.clear();
    panel.cellAt(2)->closeTabButtonClick();  // a row that is not selected
    EXPECT_EQ(rec.calls, std::vector<std::string>{"hiddenDelete"});
    EXPECT_EQ(panel.selectCellIndex(), -1);
    EXPECT_EQ(panel.dataList().size(), 2u);
    panel.deleteRow(7);
    panel.deleteSelectCollectionCell();  // none selected
    EXPECT_EQ(panel.dataList().size(), 2u);
}

TEST_F(HomeViews, CollectionAddDialog) {
    QString named;
    CollectionAddWindowController dialog(5, [&](const QString& name) { named = name; });
    EXPECT_EQ(dialog.messageLB()->text(), QStringLiteral("添加第5页到收藏夹，请输入书签名称（可选）："));
    dialog.nameTextField()->setText(QStringLiteral("名字"));
    dialog.ensureButtonClick();
    EXPECT_EQ(named, QStringLiteral("名字"));
}

// ---- recent grid

TEST_F(HomeViews, GridRowsDeleteAndClear) {
    for (int i = 0; i < 25; ++i)
        database_->insertDataWithHistoryFileModel(
            {"id" + std::to_string(i), "local", "/d/doc" + std::to_string(i) + ".pdf", temp("c"), "", 0,
             std::to_string(1000 + i)});
    std::vector<std::function<void()>> later;
    HistoryViewController home;
    home.setDatabase(database_.get());
    home.setDelay([&](int ms, std::function<void()> work) {
        EXPECT_EQ(ms, 500);
        later.push_back(std::move(work));
    });
    Recorder rec;
    home.setDelegate(&rec);
    home.reloadData();
    ASSERT_EQ(home.model()->rowCount(), 18);
    EXPECT_EQ(home.model()->item(0)->text(), QStringLiteral("doc24"));
    EXPECT_TRUE(home.model()->item(0)->icon().isNull());  // no thumbnail

    // The menu acts on the record it was opened on, even after a reload.
    home.menuOpenedOn(2);
    home.openFileAction();
    ASSERT_EQ(rec.histories.size(), 1u);
    EXPECT_EQ(rec.histories[0].fileId, "id22");
    home.deleteFileAction();
    EXPECT_EQ(database_->searchHistoryFileModel().size(), 25u);  // not yet
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_EQ(database_->searchHistoryFileModel().size(), 24u);
    EXPECT_EQ(home.model()->item(2)->text(), QStringLiteral("doc21"));

    // A record gone meanwhile deletes nothing.
    home.menuOpenedOn(0);
    home.deleteFileAction();
    database_->deleteDataWithHistoryFileModel(home.dataList()[0]);
    home.reloadData();
    later[1]();
    EXPECT_EQ(database_->searchHistoryFileModel().size(), 23u);

    home.ClearHistoryButtonClick();
    later[2]();
    EXPECT_TRUE(database_->searchHistoryFileModel().empty());
    EXPECT_EQ(home.model()->rowCount(), 0);
}

TEST_F(HomeViews, GridOpensOnLeftClickOnly) {
    QImage thumb(120, 160, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    ASSERT_TRUE(thumb.save(QString::fromStdString(temp("FirstImage.png"))));
    QFile broken(QString::fromStdString(temp("b/FirstImage.png")));
    QDir().mkpath(QString::fromStdString(temp("b")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a png");
    broken.close();
    database_->insertDataWithHistoryFileModel({"a", "local", "/d/a.pdf", temp(""), "", 0, "2"});
    database_->insertDataWithHistoryFileModel({"b", "local", "/d/b.pdf", temp("b"), "", 0, "1"});
    HistoryViewController home;
    home.setDatabase(database_.get());
    Recorder rec;
    home.setDelegate(&rec);
    home.resize(800, 600);
    home.show();
    home.reloadData();
    EXPECT_FALSE(home.model()->item(0)->icon().isNull());
    EXPECT_TRUE(home.model()->item(1)->icon().isNull());
    QCoreApplication::processEvents();
    const QRect item = home.gridView()->visualRect(home.model()->index(0, 0));
    QTest::mouseClick(home.gridView()->viewport(), Qt::RightButton, {}, item.center());
    EXPECT_TRUE(rec.calls.empty());
    QTest::mouseClick(home.gridView()->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(rec.histories.size(), 1u);
    EXPECT_EQ(rec.histories[0].fileId, "a");
    // The same item again opens again.
    QTest::mouseClick(home.gridView()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(rec.histories.size(), 2u);

    platform::writePlistDictionary(preferencesPath(), {{kKeepHistoryKey, "NO"}});
    home.reloadData();
    EXPECT_EQ(home.model()->rowCount(), 0);
    EXPECT_EQ(database_->searchHistoryFileModel().size(), 2u);
}

// ---- header and suggestions against the fixture

class Search : public HomeViews {
protected:
    void SetUp() override {
        HomeViews::SetUp();
        routes.install(server);
        server.pointServiceAddressesHere();
        // Document pages are told apart by "com/p": the site is a ".com"
        // host, reached through the fixture as the application's proxy.
        platform::setServiceAddress("site", kSite.toStdString());
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.httpPort()));
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        window.resize(900, 500);
        header = new HeadView(&window);
        header->setGeometry(0, 30, 900, 40);
        suggestions = new SearchSuggestions(header, &window);
        suggestions->setupDocWebViewUrl = [this](const QString& a) { opened.push_back(a); };
        window.show();
    }
    void TearDown() override {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        HomeViews::TearDown();
    }
    // Typed text that has no key of its own, as an input method sends it.
    void typeText(const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(header->searchField(), &press);
    }
    const QString kSite = QStringLiteral("http://www.searchtest.com");
    fixture::FixtureServer server;
    fixture::SearchRoutes routes;
    QWidget window;
    HeadView* header = nullptr;
    SearchSuggestions* suggestions = nullptr;
    std::vector<QString> opened;
};

TEST_F(Search, TwelveResultsGiveTenRows) {
    routes.setResults(QStringLiteral("a"), 12);
    QTest::keyClicks(header->searchField(), QStringLiteral("a"));
    EXPECT_TRUE(header->isSearching());
    EXPECT_TRUE(suggestions->isListVisible());
    ASSERT_TRUE(waitFor([&] { return suggestions->searchTable()->count() == 10; }));
    EXPECT_EQ(suggestions->searchArr()[0].name, QStringLiteral("a"));
    const auto request = server.lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->form.value("q"), QStringLiteral("a"));
    EXPECT_EQ(request->form.value("client"), QStringLiteral("1"));

    // Row 3 opens its document page; the list goes.
    suggestions->selectRow(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], kSite + QStringLiteral("/p-c3.html"));
    EXPECT_FALSE(suggestions->isListVisible());
    EXPECT_FALSE(header->isSearching());
}

TEST_F(Search, OnlyTheNewestAnswerCounts) {
    routes.hold(QStringLiteral("a"));
    routes.setResults(QStringLiteral("a"), 5);
    routes.setResults(QStringLiteral("ab"), 2);
    QTest::keyClicks(header->searchField(), QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    QTest::keyClicks(header->searchField(), QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return suggestions->searchTable()->count() == 3; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2 && server.heldCount() == 0; }));
    pump(100);
    ASSERT_EQ(suggestions->searchTable()->count(), 3);
    EXPECT_EQ(suggestions->searchArr()[0].name, QStringLiteral("ab"));
}

TEST_F(Search, FieldTextAndKeys) {
    // One form value, whatever the text holds.
    QTest::keyClicks(header->searchField(), QStringLiteral("a&b=c"));
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 5; }));
    ASSERT_TRUE(waitFor([&] { return server.lastRequest()->form.value("q") == QStringLiteral("a&b=c"); }));
    // A programmatic clear sends nothing; a user's clear hides the list and sends "".
    const int before = server.requestCount();
    header->searchField()->clear();
    pump(50);
    EXPECT_EQ(server.requestCount(), before);
    QTest::keyClicks(header->searchField(), QStringLiteral("x"));
    QTest::keyClick(header->searchField(), Qt::Key_Backspace);
    EXPECT_FALSE(suggestions->isListVisible());
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == before + 2; }));
    EXPECT_EQ(server.lastRequest()->form.value("q"), QString());

    // Return: nothing when empty; the tag page otherwise.
    QTest::keyClick(header->searchField(), Qt::Key_Return);
    EXPECT_TRUE(opened.empty());
    typeText(QStringLiteral("中文 a"));
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Home})
        QTest::keyClick(header->searchField(), k);
    EXPECT_EQ(header->searchField()->text(), QStringLiteral("中文 a"));
    header->moveLeft();
    EXPECT_EQ(header->searchField()->cursorPosition(), 3);
    QTest::keyClick(header->searchField(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], kSite + QStringLiteral("/dtag/%E4%B8%AD%E6%96%87%20a"));
    EXPECT_FALSE(header->isSearching());
}

TEST_F(Search, FailureKeepsTheList) {
    routes.setResults(QStringLiteral("a"), 3);
    QTest::keyClicks(header->searchField(), QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return suggestions->searchTable()->count() == 4; }));
    server.setFault(fixture::SearchRoutes::kPath, fixture::Fault{500});
    QTest::keyClicks(header->searchField(), QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
    pump(100);
    EXPECT_EQ(suggestions->searchTable()->count(), 4);
}

// ---- account page

TEST_F(HomeViews, AccountPageOnceAndItsCommands) {
    QWidget content;
    content.resize(800, 600);
    content.show();
    AccountPage page(&content);
    page.checkForUpdates = [] {};
    std::vector<QString> docs, folders;
    int diskClosed = 0;
    page.openDocumentWithFilePath = [&](const QString& p) { docs.push_back(p); };
    page.openFindwithurl = [&](const QString& p) { folders.push_back(p); };
    page.closeVorlaDiskVC = [&] { ++diskClosed; };

    page.openWithCurrentToken(true, false);  // a dialog hangs over the window
    EXPECT_FALSE(page.isShown());
    page.openWithCurrentToken(false, false);
    ASSERT_TRUE(page.isShown());
    auto* host = page.currentHost();
    const QString first = host->url();
    EXPECT_EQ(host->geometry(), content.rect());
    EXPECT_TRUE(first.endsWith(QStringLiteral("&token=&if_check_remote_login=1"))) << first.toStdString();
    page.openAccountPageWithUrl(QStringLiteral("http://127.0.0.1:1/other"));
    EXPECT_EQ(page.currentHost(), host);
    EXPECT_EQ(host->url(), first);
    content.resize(1000, 700);
    EXPECT_EQ(host->geometry(), content.rect());

    host->loginExit();
    EXPECT_EQ(diskClosed, 1);
    EXPECT_TRUE(page.isShown());

    host->closeclick();
    EXPECT_FALSE(page.isShown());
    EXPECT_EQ(page.currentHost(), nullptr);
    page.openWithCurrentToken(false, false);
    ASSERT_NE(page.currentHost(), nullptr);
    page.accountVC()->setLocalFileURL(QStringLiteral("/tmp/x.pdf"));
    page.closePage();
    pump();
}

TEST(AccountAddress, Builder) {
    EXPECT_EQ(accountPageAddress(QStringLiteral("http://h/api/client_api2.php"), QStringLiteral("login"),
                                 QStringLiteral("t&k")),
              QStringLiteral("http://h/api/client_api2.php?act=login&token=t%26k&if_check_remote_login=1"));
}

// ---- log export and folders

TEST(AppCommands, LogCopyReplacesAndFolders) {
    test_support::TempDir dir;
    const QString log = QString::fromStdString(dir.file("debug.log"));
    const QString target = QString::fromStdString(dir.file("日志.log"));
    EXPECT_FALSE(copyLogFile(log, target));  // no log yet
    EXPECT_FALSE(QFile::exists(target));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("line\n");
    f.close();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old old old");
    old.close();
    ASSERT_TRUE(copyLogFile(log, target));
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "line\n");
    EXPECT_FALSE(QFile::exists(target + ".part"));

    EXPECT_EQ(folderToShow(log), QString::fromStdString(dir.str()));
    EXPECT_EQ(folderToShow(QString::fromStdString(dir.str())), QString::fromStdString(dir.str()));
    EXPECT_FALSE(folderToShow(QString::fromStdString(dir.file("missing"))));

    for (auto [name, ok] : {std::pair{"a.pdf", true}, {"b.PDF", true}, {"c.xdf", true}, {"d.Pdf", false}}) {
        const QString p = QString::fromStdString(dir.file(name));
        QFile(p).open(QIODevice::WriteOnly);
        EXPECT_EQ(isOpenableChoice(p), ok) << name;
    }
    EXPECT_FALSE(isOpenableChoice(QString::fromStdString(dir.str())));

    const auto req = exportLogRequest();
    EXPECT_EQ(req.proposedName, QStringLiteral("日志.log"));
    EXPECT_EQ(req.title, QStringLiteral("选择路径去保存日志文件"));
    EXPECT_EQ(req.nameFilters, QStringList{QStringLiteral("*.log")});
    EXPECT_EQ(visitWebsitePage(QStringLiteral("http://s"), QStringLiteral("1.0")).address,
              QStringLiteral("http://s/index.php?act=index_home&tag=client&platform=mac_client&client_version=1.0"));
}

}  // namespace

// ---- the home tab in the main window

#include "shell/home_wiring.h"
#include <QAction>
#include <QMenuBar>
#include "shell/main_window_controller.h"
#include "shell/menu_commands.h"

namespace {

TEST_F(HomeViews, WindowKeysAndUserButton) {
    MainWindowController window;
    window.windowDidLoad();
    installHomeCommands(window);
    window.resize(900, 600);
    window.show();
    HeadView* header = window.headView();
    auto* list = window.contentView()->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    auto* suggestions = window.headView()->findChild<SearchSuggestions*>();
    ASSERT_TRUE(suggestions);
    header->setIsSearching(true);
    suggestions->applyAnswer(0, QStringLiteral("q"), R"([{"title":"a","p_code":"1"},{"title":"b","p_code":"2"}])");
    suggestions->showList();
    ASSERT_TRUE(window.keyDown);
    EXPECT_TRUE(window.keyDown(kKeyDown, nullptr));
    EXPECT_TRUE(window.keyDown(kKeyDown, nullptr));
    EXPECT_TRUE(window.keyDown(kKeyDown, nullptr));
    EXPECT_EQ(suggestions->searchRowIndex(), 2);
    EXPECT_TRUE(window.keyDown(kKeyUp, nullptr));
    EXPECT_EQ(suggestions->searchRowIndex(), 1);

    // The user button shows one account page, over everything.
    EXPECT_FALSE(header->userbutton()->isHidden());
    header->fileclick(3);
    header->fileclick(3);
    const auto pages = window.contentView()->findChildren<service::web::AccountViewController*>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->geometry(), window.contentView()->rect());
}

}  // namespace

namespace {

struct FakeChooser : FileChooser {
    std::optional<QString> answer;
    std::vector<QString> titles;
    void chooseOpenFile(QWidget*, const OpenRequest&, Done done) override { done(answer); }
    void chooseSaveFile(QWidget*, const SaveRequest& r, Done done) override {
        titles.push_back(r.title);
        done(answer);
    }
};

TEST_F(HomeViews, MenuExportsTheLog) {
    QFile log(logFilePath());
    QDir().mkpath(QFileInfo(log).absolutePath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("trace\n");
    log.close();
    auto chooser = std::make_unique<FakeChooser>();
    FakeChooser* fake = chooser.get();
    fake->answer = QString::fromStdString(temp("out.log"));
    FileChooser::setShared(std::move(chooser));
    MainWindowController window;
    window.windowDidLoad();
    installHomeCommands(window);
    QAction* exportItem = nullptr;
    for (QAction* a : window.menuBar()->findChildren<QAction*>())
        if (a->text() == QStringLiteral("导出日志…"))
            exportItem = a;
    ASSERT_TRUE(exportItem);
    exportItem->trigger();
    EXPECT_EQ(fake->titles, std::vector<QString>{QStringLiteral("选择路径去保存日志文件")});
    QFile out(*fake->answer);
    FileChooser::setShared(nullptr);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "trace\n");
}

}  // namespace
