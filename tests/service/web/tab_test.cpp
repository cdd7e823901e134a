// The web tab in a web view: which links load in the tab and which go to
// the shell, new windows, the page's commands, mouse-up, the bundled search
// page and the failure view.
#include "service/web/doc_web_view_controller.h"
#include "service/web/fail_view.h"
#include "tests/service/web/web_test_support.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace service::web;
using namespace web_test;

namespace {

class TabTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.pointServiceAddressesHere();
        // Pages under paths that read like the service's own addresses.
        for (const char* path : {"/www.nuvex.com/index.html", "/www.nuvex.com/tag-1.html", "/www.nuvex.com/b-2.html",
                                 "/www.nuvex.com/other.html", "/www.nuvex.com/p-faq-2.html"})
            server.on("GET", path, [](const fixture::Request&) { return html(recordingPage("<p>page</p>")); });
        // A document-like address that is no document, reached by redirect.
        server.on("GET", "/www.nuvex.com/p-faq.html", [this](const fixture::Request&) {
            return fixture::Response::text("", 302).setHeader("Location", (base() + "/www.nuvex.com/p-faq-2.html").toUtf8());
        });
    }
    QString base() const { return server.httpUrl(); }

    void open(DOCWebViewController& tab, const QString& address) {
        tab.setUrlStr(address);
        tab.webclick = [this](const QString& link) { handed << link; };
        tab.resize(640, 480);
        tab.show();
        ASSERT_TRUE(tab.wkWebView());
        watch = std::make_unique<LoadWatch>(tab.wkWebView()->page());
        ASSERT_TRUE(watch->waitForLoads(1)) << address.toStdString();
    }
    // Navigates from page JS and waits for the tab to load or hand it on.
    void follow(DOCWebViewController& tab, const QString& script) {
        const int loads = watch->finished, hands = handed.size();
        runJs(tab.wkWebView()->page(), script + QStringLiteral("; true"));
        ASSERT_TRUE(waitFor([&] { return watch->finished > loads || handed.size() > hands; })) << script.toStdString();
        settle(100);
    }

    service_test::IsolatedHome home;
    fixture::FixtureServer server;
    QStringList handed;
    std::unique_ptr<LoadWatch> watch;
    ClipboardLog clipboard;
};

}  // namespace

TEST_F(TabTest, LinksLoadInPlaceOrGoToTheShell) {
    DOCWebViewController tab;
    tab.setFirstPage(true);
    const QString home = base() + "/www.nuvex.com/index.html";
    open(tab, home);
    QWebEnginePage* page = tab.wkWebView()->page();

    // The home tab hands tag and document links on and stays.
    follow(tab, QStringLiteral("location.href = '%1/www.nuvex.com/tag-1.html'").arg(base()));
    EXPECT_EQ(handed, QStringList{base() + "/www.nuvex.com/tag-1.html"});
    EXPECT_EQ(page->url(), QUrl(home));
    follow(tab, QStringLiteral("location.href = '%1/www.nuvex.com/p-12.html'").arg(base()));
    EXPECT_EQ(handed.last(), base() + "/www.nuvex.com/p-12.html");
    follow(tab, QStringLiteral("location.href = '%1/www.nuvex.com/b-2.html'").arg(base()));
    EXPECT_EQ(handed.last(), base() + "/www.nuvex.com/b-2.html");
    EXPECT_EQ(page->url(), QUrl(home));
    EXPECT_FALSE(tab.failViewShown());  // refused links are no failures

    // A new window loads here when the rules allow it; `urlStr` stays.
    follow(tab, QStringLiteral("window.open('%1/www.nuvex.com/other.html')").arg(base()));
    EXPECT_EQ(page->url(), QUrl(base() + "/www.nuvex.com/other.html"));
    EXPECT_EQ(tab.urlStr(), home);
    follow(tab, QStringLiteral("window.open('%1/www.nuvex.com/p-3.html')").arg(base()));
    EXPECT_EQ(handed.last(), base() + "/www.nuvex.com/p-3.html");
    EXPECT_EQ(page->url(), QUrl(base() + "/www.nuvex.com/other.html"));
    EXPECT_EQ(handed.size(), 4);

    // Pages may not lead the tab off the web.
    runJs(page, "location.href = 'file:///etc/hostname'; true");
    settle(300);
    EXPECT_EQ(page->url(), QUrl(base() + "/www.nuvex.com/other.html"));

    // An ordinary tab loads tag links in place.
    tab.setFirstPage(false);
    follow(tab, QStringLiteral("location.href = '%1/www.nuvex.com/tag-1.html'").arg(base()));
    EXPECT_EQ(page->url(), QUrl(base() + "/www.nuvex.com/tag-1.html"));
    EXPECT_EQ(handed.size(), 4);
}

TEST_F(TabTest, ItsOwnDocumentLikeAddressLoadsOnce) {
    // The shell opens a tab for a "p-" link that is no document; the tab's
    // own load (and its redirect) must not hand it back for another tab.
    DOCWebViewController tab;
    open(tab, base() + "/www.nuvex.com/p-faq.html");
    EXPECT_EQ(tab.wkWebView()->page()->url(), QUrl(base() + "/www.nuvex.com/p-faq-2.html"));
    settle(200);
    EXPECT_TRUE(handed.isEmpty());
    // Links from there still follow the rules.
    follow(tab, QStringLiteral("location.href = '%1/www.nuvex.com/p-9.html'").arg(base()));
    EXPECT_EQ(handed, QStringList{base() + "/www.nuvex.com/p-9.html"});
}

TEST_F(TabTest, SearchPageCommandsAndMouseUp) {
    DOCWebViewController tab;
    QStringList configs;
    int mouseUps = 0;
    tab.clickBlock = [&](const QString& value) { configs << value; };
    tab.searchclick = [&] { ++mouseUps; };
    const QString search = QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/search_nuvex.html");
    open(tab, search);
    QWebEnginePage* page = tab.wkWebView()->page();
    EXPECT_EQ(page->url(), QUrl::fromLocalFile(search));

    // The page's own search form hands its address on through the bridge.
    runJs(page, "document.getElementById('keyword').value = 'report';"
                "document.getElementById('search').requestSubmit(); true");
    ASSERT_TRUE(waitFor([&] { return handed.size() == 1; }));
    EXPECT_TRUE(handed[0].endsWith("/search.php?q=report"));

    postMessage(page, "['config']");
    postMessage(page, "['config', 'upd']");
    cppCall(page, "'config', 'box'");
    postMessage(page, "['openurl', 'javascript:void 0']");
    postMessage(page, "['copy', 'copied']");
    ASSERT_TRUE(clipboard.waitFor("copied"));
    EXPECT_EQ(configs, (QStringList{"upd", "box"}));
    EXPECT_EQ(handed.size(), 1);

    QWidget* proxy = tab.wkWebView()->focusProxy();
    ASSERT_TRUE(proxy);
    QTest::mouseClick(proxy, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(mouseUps, 1);

    // A service page from the service's origin may command too; the tab's
    // address may not be a local file other than the bundle's.
    tab.loadWithUrlStr(base() + "/www.nuvex.com/index.html");
    ASSERT_TRUE(watch->waitForLoads(2));
    postMessage(page, "['copy', 'from-service']");
    ASSERT_TRUE(clipboard.waitFor("from-service"));
    tab.loadWithUrlStr("file:///etc/hostname");
    settle(300);
    EXPECT_EQ(page->url(), QUrl(base() + "/www.nuvex.com/index.html"));
}

TEST_F(TabTest, FailureViewCoversTheTabAndReloadRecovers) {
    server.setFault("/www.nuvex.com/index.html", fixture::Fault{.closeBeforeReply = true});
    DOCWebViewController tab;
    open(tab, base() + "/www.nuvex.com/index.html");
    ASSERT_TRUE(waitFor([&] { return tab.failViewShown(); }));
    EXPECT_EQ(tab.failView()->geometry(), tab.rect());
    QTest::mouseClick(tab.failView()->closebutton(), Qt::LeftButton);  // does nothing here
    settle(50);
    EXPECT_TRUE(tab.failViewShown());
    server.clearFaults();
    tab.failView()->reloadButton()->click();
    EXPECT_FALSE(tab.failViewShown());
    ASSERT_TRUE(watch->waitForLoads(2));
    EXPECT_TRUE(watch->lastOk);
    EXPECT_FALSE(tab.failViewShown());

    // A refused connection: a port that listened a moment ago.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(gone.serverPort());
    gone.close();
    tab.loadWithUrlStr(refused);
    ASSERT_TRUE(waitFor([&] { return tab.failViewShown(); }));
    EXPECT_EQ(tab.urlStr(), refused);
}
