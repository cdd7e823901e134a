// The real disk page in the tab's web view: it lists the disk, makes and
// renames folders with names that need quoting, uploads from its button,
// and speaks the older entry. A page the view was led to on the service's
// own site gets no commands through and never learns the token.
#include "tests/clouddisk/disk_test_support.h"
#include "tests/service/web/web_test_support.h"

#include "clouddisk/page_script.h"
#include "service/web/fail_view.h"
#include "service/web/web_page.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QJsonArray>

using namespace disk_test;
using fixture::BoxDisk;
using fixture::Request;
using fixture::Response;

namespace {

const QString kDiskPage = QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/default.html");

class DiskPageTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        disk.addItem(kToken, {0, "Folder B", 1, 0, 100, 0});
        disk.addItem(kToken, {0, "a.pdf", 2, 0, 200, 10, "P-A"});
        controller->loadWithUrlStr(kDiskPage);
        controller->resize(900, 600);
        controller->show();
        ASSERT_TRUE(controller->webView());
        ASSERT_TRUE(waitFor([&] { return listedNames() == QStringList{"Folder B", "a.pdf"}; }, 15000))
            << listedNames().join(",").toStdString();
    }
    QWebEnginePage* page() const { return controller->webView()->page(); }
    QVariant js(const QString& script) { return web_test::runJs(page(), script); }
    QStringList listedNames() {
        return js("Array.from(document.querySelectorAll('#list .itemName')).map(a => a.textContent).join('\\n')")
            .toString()
            .split('\n', Qt::SkipEmptyParts);
    }
};

}  // namespace

TEST_F(DiskPageTest, ListsTheDiskAndMakesAndRenamesFolders) {
    EXPECT_EQ(lastCall("setBaseParams").args[1], kToken);
    const QString name = QStringLiteral("it's \"q\" \\ 中&");
    // "&" cannot travel; the page's text arrives and is refused with a note.
    js(QStringLiteral("document.getElementById('newFolder').click();"
                      "document.getElementById('editorInput').value = %1;"
                      "document.getElementById('editorOk').click(); true")
           .arg(clouddisk::quotedScriptText(name)));
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{clouddisk::kNameWithAmpersand});

    const QString good = QStringLiteral("it's \"q\" \\ 中");
    js(QStringLiteral("document.getElementById('newFolder').click();"
                      "document.getElementById('editorInput').value = %1;"
                      "document.getElementById('editorOk').click(); true")
           .arg(clouddisk::quotedScriptText(good)));
    ASSERT_TRUE(waitFor([&] { return listedNames().contains(good); }, 8000)) << listedNames().join(",").toStdString();
    EXPECT_EQ(disk.items(kToken).last().name, good);

    // Rename it from the page: select its row, edit, confirm.
    js(QStringLiteral("var rows = document.querySelectorAll('#list tr.item');"
                      "for (var r of rows) if (r.querySelector('.itemName').textContent === %1) r.querySelector('input').click();"
                      "document.getElementById('rename').click();"
                      "document.getElementById('editorInput').value = 'Renamed %2';"
                      "document.getElementById('editorOk').click(); true")
           .arg(clouddisk::quotedScriptText(good))
           .arg(QStringLiteral("50%")));
    ASSERT_TRUE(waitFor([&] { return listedNames().contains("Renamed 50%"); }, 8000)) << listedNames().join(",").toStdString();
}

TEST_F(DiskPageTest, UploadFromThePageEndsFinishedAndListed) {
    test_support::TempDir files;
    const QString path = QString::fromStdString(files.file("notes.pdf"));
    QByteArray bytes(200000, 'n');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    controller->openPanel = [path](std::function<void(const QString&)> chosen) { chosen(path); };

    js("document.getElementById('upload').click(); true");
    ASSERT_TRUE(waitFor([&] { return listedNames().contains("notes.pdf"); }, 10000)) << listedNames().join(",").toStdString();
    ASSERT_EQ(controller->uploadModels().size(), 1u);
    EXPECT_EQ(controller->uploadModels().back().status, "5");
    ASSERT_EQ(disk.uploads().size(), 1);
    EXPECT_EQ(disk.uploads().first().bytes, bytes);
    ASSERT_TRUE(waitFor([&] {
        return js("var t = document.querySelector('#transfers .task'); t ? t.dataset.status : ''").toString() == "5";
    }));

    // The same bytes again go by the fast road: no second multipart.
    disk.addKnownMd5(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper(),
                     "FAST-9");
    js("document.getElementById('upload').click(); true");
    ASSERT_TRUE(waitFor([&] {
        return controller->uploadModels().size() == 2 && controller->uploadModels().back().status == "5";
    }));
    EXPECT_EQ(controller->uploadModels().back().pcode, "FAST-9");
    EXPECT_EQ(disk.uploads().size(), 1);
}

TEST_F(DiskPageTest, OlderEntryReachesTheDispatcher) {
    js("window.external.CppCallEx('jscall_cloud_disk', ['recentRead', undefined]); true");
    ASSERT_TRUE(waitForCall("init_history_data"));
    js("window.external.CppCallEx('saveCurrID', 31); true");
    ASSERT_TRUE(waitFor([&] { return controller->currentParentID == "31"; }));
    js("window.external.alert('from the page'); true");
    ASSERT_TRUE(waitFor([&] { return alerts.contains("from the page"); }));
}

TEST_F(DiskPageTest, APageElsewhereGetsNoCommandsThrough) {
    // A page on the service's own site (its origin may drive other hosts).
    server.on("GET", "/www/evil.html", [](const Request&) {
        return web_test::html(
            "<!DOCTYPE html><html><body><script>"
            "window.webkit.messageHandlers.MacCall.postMessage(['deleteFile', '101', 'gone']);"
            "window.webkit.messageHandlers.MacCall.postMessage(['baseParams']);"
            "if (window.external.CppCallEx) window.external.CppCallEx('jscall_cloud_disk', ['deleteFile', '101', 'x']);"
            "</script><p>elsewhere</p></body></html>");
    });
    const auto baseParamsBefore = callsOf("setBaseParams").size();
    web_test::LoadWatch watch(page());
    controller->webView()->load(QUrl(server.httpUrl() + "/www/evil.html"));
    ASSERT_TRUE(watch.waitForLoads(1));
    ASSERT_EQ(page()->url().path(), "/www/evil.html");
    pumpFor(800);
    ASSERT_EQ(js("document.querySelector('p').textContent").toString(), "elsewhere");
    // Once loaded, the page's calls still go nowhere.
    js("window.webkit.messageHandlers.MacCall.postMessage(['baseParams']); true");
    pumpFor(300);
    EXPECT_TRUE(boxRequests("delete_box").isEmpty());
    EXPECT_EQ(callsOf("setBaseParams").size(), baseParamsBefore);

    // Back on the disk page the commands pass again.
    controller->loadWithUrlStr(kDiskPage);
    ASSERT_TRUE(waitFor([&] { return callsOf("setBaseParams").size() > baseParamsBefore; }, 10000));
}

TEST_F(DiskTest, AMissingPageShowsTheFailureViewAndRefreshBuildsANewView) {
    test_support::TempDir dir;
    const QString missing = QString::fromStdString(dir.file("VorlaDisk.bundle/default.html"));
    controller->loadWithUrlStr(missing);
    controller->resize(600, 400);
    controller->show();
    ASSERT_TRUE(waitFor([&] { return controller->failViewShown(); }, 10000));
    const auto* first = controller->webView();

    // The page is there now: refresh makes a new view that shows it.
    QDir().mkpath(QFileInfo(missing).absolutePath());
    QFile::copy(kDiskPage, missing);
    controller->failView()->reloadButton()->click();
    EXPECT_NE(controller->webView(), first);
    EXPECT_FALSE(controller->failViewShown());
    ASSERT_TRUE(waitForCall("setBaseParams", 1, 10000));
}
