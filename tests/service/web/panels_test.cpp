// The account and update panels driven from their pages: the fixture server
// serves the pages from the service's origin, and the tests run page JS and
// check what the client did (user defaults, blocks, clipboard, requests,
// scripts sent back to the page).
#include "service/doc_base64.h"
#include "service/web/fail_view.h"
#include "service/web/service_panel.h"
#include "tests/service/web/web_test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

using namespace service::web;
using namespace web_test;

namespace {

using service_test::ScopedHome;

QString stored(const char* key) {
    return service::DocBase64::textFromBase64String(
               QString::fromStdString(platform::UserDefaults::standard().string(key)))
        .value_or(QString());
}

struct SaveCall {
    SaveRequest request;
    int count = 0;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.installServiceRoutes();
        server.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        server.on("GET", "/account.html", [](const fixture::Request&) { return html(recordingPage()); });
        // Saving: answer with the folder's file, or cancel.
        ServicePanel::setSaveChooser([this](QWidget*, const SaveRequest& request,
                                            std::function<void(std::optional<QString>)> done) {
            saves.request = request;
            ++saves.count;
            if (cancelSave)
                done(std::nullopt);
            else
                done(QString::fromStdString(home.dir().file(request.proposedName.toStdString())));
        });
        server.serveBytes("/files/report.pdf", QByteArray(300000, 'r'));
        server.serveBytes("/u.xdfdl", QByteArray(1000, 'u'));
    }
    void TearDown() override { ServicePanel::setSaveChooser(nullptr); }

    QString pageUrl() const { return server.httpUrl() + QStringLiteral("/account.html"); }

    // Shows the panel on its page and waits for the load.
    void open(ServicePanel& panel, const QString& url) {
        panel.resize(800, 600);
        panel.setUrl(url);
        panel.show();
        ASSERT_TRUE(panel.wkWebView());
        LoadWatch watch(panel.wkWebView()->page());
        ASSERT_TRUE(watch.waitForLoads(1)) << url.toStdString();
    }

    ScopedHome home;
    fixture::FixtureServer server;
    SaveCall saves;
    bool cancelSave = false;
    ClipboardLog clipboard;
};

}  // namespace

TEST_F(PanelTest, AccountPageHandsTheLoginOver) {
    int successes = 0, exits = 0, closes = 0;
    AccountViewController panel;
    panel.loginSuccess = [&] { ++successes; };
    panel.loginExit = [&] { ++exits; };
    panel.closeclick = [&] { ++closes; };
    open(panel, pageUrl());
    QWebEnginePage* page = panel.wkWebView()->page();
    // The close button and the spinner are gone once the page has loaded.
    EXPECT_TRUE(waitFor([&] { return !panel.closebutton() && !panel.indicator(); }));
    EXPECT_EQ(panel.wkWebView()->geometry(), QRect(200, 60, 400, 480));

    // The token's own command stores it in the codec and refreshes: the
    // account side's refresh and the panel's own request.
    postMessage(page, "['setToken', 'tok&x=1']");
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/client_api2.php").size() == 2; }));
    for (const fixture::Request& request : server.requestsTo("/api/client_api2.php")) {
        EXPECT_EQ(request.vorlapod.value("act"), "get_config_json");
        EXPECT_EQ(request.vorlapod.value("token"), "tok&x=1");  // escaped, not a pair of its own
        EXPECT_FALSE(request.vorlapod.contains("x"));
        EXPECT_EQ(request.form.value("debug"), "1");
        EXPECT_TRUE(request.tls);
    }
    EXPECT_NE(QString::fromStdString(platform::UserDefaults::standard().string(kTokenKey)), "tok&x=1");
    EXPECT_EQ(stored(kTokenKey), "tok&x=1");
    // The answer's login flag "1", once stored, runs loginSuccess; its other
    // non-empty texts are stored, the empty one skipped.
    ASSERT_TRUE(waitFor([&] { return successes == 1; }));
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(stored("USER_CONFIG_SCODE"), "fixture-scode");
    EXPECT_EQ(stored("USER_CONFIG_UPLOAD_MAX_SIZE"), "100");
    EXPECT_FALSE(platform::UserDefaults::standard().value("USER_CONFIG_HEAD_IMAGE_URL").has_value());

    // Four values: flag and member id, no refresh; JS 1 arrives as 1.0.
    postMessage(page, "['setToken', 'tok2', 1, 'm9']");
    ASSERT_TRUE(waitFor([&] { return successes == 2; }));
    EXPECT_EQ(stored(kIsLoginKey), "1");
    EXPECT_EQ(stored(kAccountMemberIdKey), "m9");
    EXPECT_EQ(stored(kTokenKey), "tok2");
    // The older entry, and window.Window after the load.
    cppCall(page, "'m8', 0, 'setToken', 'tok3'");
    ASSERT_TRUE(waitFor([&] { return exits == 1; }));
    EXPECT_EQ(stored(kAccountIfLoginKey), "0");
    EXPECT_EQ(stored(kTokenKey), "tok3");
    runJs(page, "window.Window.CppCall('copy', 'from-window'); true");
    ASSERT_TRUE(clipboard.waitFor("from-window"));

    // Close: a[1] must read 0; the copy behind it is the barrier.
    postMessage(page, "['close', 1]");
    postMessage(page, "['close']");
    postMessage(page, "'close'");
    postMessage(page, "{'0': 'close', '1': 0}");
    postMessage(page, "[null, {}, 1e308, 'x'.repeat(1000000), [[]], 'download', 'setToken', true]");
    postMessage(page, "['copy', 'barrier-1']");
    ASSERT_TRUE(clipboard.waitFor("barrier-1"));
    EXPECT_EQ(closes, 0);
    cppCall(page, "'close'");
    ASSERT_TRUE(waitFor([&] { return closes == 1; }));
    postMessage(page, "['x', 'abc', 'close']");
    ASSERT_TRUE(waitFor([&] { return closes == 2; }));
    EXPECT_EQ(server.requestsTo("/api/client_api2.php").size(), 2);
    EXPECT_TRUE(server.requestsTo("/files/report.pdf").isEmpty());
}

TEST_F(PanelTest, AccountPageDownloadsWithProgress) {
    AccountViewController panel;
    int completed = 0;
    panel.completeDownload = [&] { ++completed; };
    std::vector<std::pair<QString, bool>> opened;
    panel.setOpenFile([&](const QString& path, bool open) { opened.emplace_back(path, open); });
    panel.setTitlestr("Report");
    panel.setDocformat("PDF");
    open(panel, pageUrl());
    QWebEnginePage* page = panel.wkWebView()->page();

    // The first text with "http" is the address; the chosen path is kept.
    const QString address = server.httpUrl() + "/files/report.pdf";
    postMessage(page, QStringLiteral("['download', 'no address', '%1', 'http://second/']").arg(address));
    ASSERT_TRUE(waitFor([&] { return completed == 1; }, 15000));
    EXPECT_EQ(server.requestsTo("/files/report.pdf").size(), 1);
    EXPECT_EQ(saves.request.proposedName, "Report.pdf");
    EXPECT_EQ(saves.request.format, "pdf");
    EXPECT_EQ(saves.request.message, "Choose the path to save the document");
    const QString path = QString::fromStdString(home.dir().file("Report.pdf"));
    EXPECT_EQ(panel.localFileURL(), path);
    EXPECT_EQ(panel.finderUrl(), QFileInfo(path).absolutePath());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray(300000, 'r'));
    // Progress in percent, then the completion's own 100.
    const QStringList calls = pageCalls(page);
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.last(), "setPercent(100.00)");
    EXPECT_EQ(calls.at(calls.size() - 2), "setPercent(100.00)") << calls.join(' ').toStdString();

    // "xdfdl" makes the format "xdf"; a cancelled panel tells the page.
    cancelSave = true;
    postMessage(page, QStringLiteral("['download', '%1/xdfdl?id=1']").arg(server.httpUrl()));
    ASSERT_TRUE(waitFor([&] { return pageCalls(page).contains("cancelDownload()"); }));
    EXPECT_EQ(saves.request.proposedName, "Report.xdf");

    // Addresses other than http(s) never reach the save panel.
    postMessage(page, "['download', 'file:///etc/passwd?http']");
    postMessage(page, "['copy', 'barrier-2']");
    ASSERT_TRUE(clipboard.waitFor("barrier-2"));
    EXPECT_EQ(saves.count, 2);

    // "openDirectory" reveals only an existing folder; a file is refused.
    panel.setFinderUrl(path);
    postMessage(page, "['openDirectory', 1]");
    postMessage(page, "['copy', 'barrier-3']");
    ASSERT_TRUE(clipboard.waitFor("barrier-3"));
    EXPECT_TRUE(opened.empty());
    panel.setFinderUrl(QFileInfo(path).absolutePath());
    postMessage(page, "['openDirectory', 1]");
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0], std::make_pair(QFileInfo(path).absolutePath(), false));
    // The bridge has stopped: later commands reach nothing.
    postMessage(page, "['copy', 'after-open']");
    postMessage(page, "['openLocal', 1]");
    settle();
    EXPECT_FALSE(clipboard.texts.contains("after-open"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PanelTest, UpdatePageLoadsWhenBuiltAndKeepsItsBridge) {
    VersionViewController panel;
    int completed = 0, successes = 0, updates = 0;
    panel.completeDownload = [&] { ++completed; };
    panel.loginSuccess = [&] { ++successes; };
    panel.startUpdate = [&] { ++updates; };
    std::vector<std::pair<QString, bool>> opened;
    panel.setOpenpdf([&](const QString& path, bool open) { opened.emplace_back(path, open); });
    panel.setUrl(pageUrl());
    EXPECT_EQ(panel.wkWebView(), nullptr);  // only stored
    open(panel, pageUrl());
    QWebEnginePage* page = panel.wkWebView()->page();
    EXPECT_EQ(page->url(), QUrl(pageUrl()));
    // Built when first shown, the page is shown with the panel.
    EXPECT_TRUE(panel.wkWebView()->isVisible());

    postMessage(page, "['setToken', 'tok']");
    postMessage(page, "['setToken', 'tok2', 1, 'm1']");
    ASSERT_TRUE(waitFor([&] { return successes == 1; }));
    EXPECT_EQ(stored(kAccountIfLoginKey), "1");
    EXPECT_FALSE(platform::UserDefaults::standard().value(kIsLoginKey).has_value());
    EXPECT_TRUE(server.requestsTo("/api/client_api2.php").isEmpty());

    // The address is a[1] of a first-place "download"; the completion sends
    // no 100.
    postMessage(page, QStringLiteral("['x', 'download', '%1/a.pdf']").arg(server.httpUrl()));
    postMessage(page, QStringLiteral("['download', '%1/u.xdfdl']").arg(server.httpUrl()));
    ASSERT_TRUE(waitFor([&] { return completed == 1; }, 15000));
    EXPECT_TRUE(server.requestsTo("/a.pdf").isEmpty());
    EXPECT_EQ(server.requestsTo("/u.xdfdl").size(), 1);
    EXPECT_EQ(saves.request.proposedName, "u.xdfdl");
    // The last progress is the page's last percentage: no 100 of its own.
    const QStringList calls = pageCalls(page);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), "setPercent(100.00)");
    EXPECT_EQ(calls.count("setPercent(100.00)"), 1) << calls.join(' ').toStdString();

    postMessage(page, "['openLocal', 0]");
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0].first, panel.pdfurl());
    EXPECT_TRUE(opened[0].second);
    postMessage(page, "['startUpdate', 0]");
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));

    // Script panels are answered at once and show nothing; no new window.
    EXPECT_EQ(runJs(page, "prompt('address?')").toString(), "http");
    EXPECT_EQ(runJs(page, "confirm('sure?')").toBool(), true);
    EXPECT_EQ(runJs(page, "alert('hi'); 'after'").toString(), "after");
    const int requests = server.requestCount();
    runJs(page, QStringLiteral("window.open('%1/account.html?other'); true").arg(server.httpUrl()));
    settle(300);
    EXPECT_EQ(page->url(), QUrl(pageUrl()));
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(PanelTest, APanelDroppedByItsBlockIsSafe) {
    // The shell drops the panel inside closeclick; the page's commands
    // queued behind the close reach nothing.
    auto* panel = new AccountViewController;
    QPointer<AccountViewController> alive(panel);
    panel->closeclick = [&] { delete alive.data(); };
    open(*panel, pageUrl());
    QWebEnginePage* page = panel->wkWebView()->page();
    runJs(page, "window.webkit.messageHandlers.MacCall.postMessage(['close', 0]);"
                "window.webkit.messageHandlers.MacCall.postMessage(['copy', 'late']); true");
    ASSERT_TRUE(waitFor([&] { return !alive; }));
    settle(300);
    EXPECT_FALSE(clipboard.texts.contains("late"));
}

TEST_F(PanelTest, ForeignPagesAndFramesCommandNothing) {
    fixture::FixtureServer foreign;
    foreign.on("GET", "/page.html", [](const fixture::Request&) { return html(recordingPage()); });
    // A frame from the foreign origin inside a service page tries every way.
    foreign.on("GET", "/frame.html", [](const fixture::Request&) {
        return html("<script>"
                    "var tries = [];"
                    "try { parent.webkit.messageHandlers.MacCall.postMessage(['copy', 'from-frame']); } catch (e) { tries.push('parent'); }"
                    "try { window.webkit.messageHandlers.MacCall.postMessage(['copy', 'from-frame']); } catch (e) { tries.push('own'); }"
                    "try { window.external.CppCall('copy', 'from-frame'); } catch (e) { tries.push('external'); }"
                    "try { qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'nuvexBridge', method: 'CppCall', args: [['copy', 'from-frame']], id: 9})); } catch (e) { tries.push('transport'); }"
                    "</script>");
    });
    // The foreign server's address by value: it ends before this server.
    server.on("GET", "/framed.html", [foreignUrl = foreign.httpUrl().toUtf8()](const fixture::Request&) {
        return html(recordingPage("<iframe src='" + foreignUrl + "/frame.html'></iframe>"));
    });

    AccountViewController panel;
    int closes = 0;
    panel.closeclick = [&] { ++closes; };
    open(panel, foreign.httpUrl() + "/page.html");
    QWebEnginePage* page = panel.wkWebView()->page();
    postMessage(page, "['setToken', 'evil']");
    postMessage(page, "['copy', 'from-foreign']");
    cppCall(page, "'close'");
    settle(800);
    EXPECT_FALSE(platform::UserDefaults::standard().value(kTokenKey).has_value());
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(server.requestsTo("/api/client_api2.php").isEmpty());

    LoadWatch watch(page);
    panel.setUrl(server.httpUrl() + "/framed.html");
    ASSERT_TRUE(watch.waitForLoads(1));
    settle(500);
    postMessage(page, "['copy', 'barrier']");
    ASSERT_TRUE(clipboard.waitFor("barrier"));
    EXPECT_EQ(clipboard.texts, QStringList{"barrier"});
}

TEST_F(PanelTest, FailureViewOnlyForPagesThatCannotLoad) {
    AccountViewController panel;
    int closes = 0;
    panel.closeclick = [&] { ++closes; };
    // Every request fails: the engine retries a request whose reused
    // connection closed, so a single failure could pass unseen.
    server.setFault("/account.html", fixture::Fault{.closeBeforeReply = true});
    open(panel, pageUrl());
    ASSERT_TRUE(waitFor([&] { return panel.failViewShown(); }));
    EXPECT_EQ(panel.failView()->geometry(), panel.wkWebView()->geometry());
    EXPECT_FALSE(panel.indicator());
    FailView* failView = panel.failView();

    // Reload: a new web view in the place of the old one, the page again.
    server.clearFaults();
    failView->reloadButton()->click();
    EXPECT_FALSE(panel.failViewShown());
    ASSERT_TRUE(panel.wkWebView());
    LoadWatch reloaded(panel.wkWebView()->page());
    ASSERT_TRUE(reloaded.waitForLoads(1));
    EXPECT_TRUE(reloaded.lastOk);
    EXPECT_FALSE(panel.failViewShown());
    settle(100);
    EXPECT_EQ(panel.backView()->findChildren<WkwebView*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // An HTTP error answer with a page of its own is shown as it is; a
    // navigation stopped part way is no failure either.
    server.on("GET", "/missing.html", [](const fixture::Request&) { return html(recordingPage("gone"), 404); });
    panel.setUrl(server.httpUrl() + "/missing.html");
    ASSERT_TRUE(reloaded.waitForLoads(2));
    EXPECT_FALSE(panel.failViewShown());
    server.setFault("/account.html", fixture::Fault{.hold = true}, 1);
    panel.setUrl(pageUrl());
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    panel.wkWebView()->stop();
    ASSERT_TRUE(reloaded.waitForLoads(3));
    server.release();
    settle(200);
    EXPECT_FALSE(panel.failViewShown());

    // The failure view, made once, is reused; its close closes the panel.
    server.setFault("/account.html", fixture::Fault{.closeBeforeReply = true});
    panel.setUrl(pageUrl());
    ASSERT_TRUE(waitFor([&] { return panel.failViewShown(); }));
    EXPECT_EQ(panel.failView(), failView);
    QTest::mouseClick(failView->closebutton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return closes == 1; }));
}

TEST(ConfigReply, StoresOnlyTextsOfAGoodAnswer) {
    auto codec = [](const char* json) { return service::DocBase64::base64StringFromText(QString::fromUtf8(json)).toUtf8(); };
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::pair<QString, QString>> expected;
    } cases[] = {
        {"good", R"({"result":0,"config_json":")" + codec(R"({"token":"t","scode":"","m_id":7,"upload_max_size":"","headimgurl":"h"})") + "\"}",
         {{"USER_CONFIG_TOKEN_ID", "t"}, {"USER_CONFIG_HEAD_IMAGE_URL", "h"}, {"USER_CONFIG_UPLOAD_MAX_SIZE", ""}}},
        {"result as text", R"({"result":"0","config_json":")" + codec(R"({"iflogin":"1"})") + "\"}",
         {{"USER_CONFIG_IS_LOGIN", "1"}}},
        {"other result", R"({"result":1,"config_json":")" + codec(R"({"iflogin":"1"})") + "\"}", {}},
        {"no result", R"({"config_json":")" + codec(R"({"iflogin":"1"})") + "\"}", {}},
        {"not JSON", "<html>", {}},
        {"bad codec", R"({"result":0,"config_json":"!!!"})", {}},
        {"config not an object", R"({"result":0,"config_json":")" + codec("[1]") + "\"}", {}},
        {"config not text", R"({"result":0,"config_json":{"iflogin":"1"}})", {}},
        {"upload size a number", R"({"result":0,"config_json":")" + codec(R"({"upload_max_size":5})") + "\"}", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(configValuesFromReply(c.body), c.expected) << c.name;
}
