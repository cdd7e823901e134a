// The disk page's transfer panels in the tab's web view: the lists asked
// for with their keyword, and a row's open button reaching the shell.
#include "tests/clouddisk/disk_test_support.h"
#include "tests/clouddisk/page_eval.h"

#include "service/web/web_page.h"

#include <QFile>

using namespace disk_test;
using namespace clouddisk;

namespace {

class TransferPanelTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        localFile = QString::fromStdString(files.file("report.pdf"));
        QFile f(localFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        f.close();
        service::store::DiskDownloadModel d;
        d.taskId = "d1";
        d.fileName = "report";
        d.docType = "pdf";
        d.filePath = localFile.toStdString();
        d.status = "5";
        d.type = "1";
        d.pcode = "C1";
        service::store::SQLTool::sharedSQLTool().insertDataWithDownloadModel(d);
        controller->resize(1000, 700);
        controller->loadWithUrlStr(QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/default.html"));
        controller->openLocalFile = [this](const QString& path) { opened << path; };
        controller->show();
        controller->viewDidLoad();
    }
    void TearDown() override {
        controller->hide();
        DiskTest::TearDown();
    }
    QString eval(const QString& script) { return evalIn(controller->webView()->page(), script); }
    test_support::TempDir files;
    QString localFile;
    QStringList opened;
};

TEST_F(TransferPanelTest, DownloadListShowsTheTaskAndItsOpenButtonOpensTheFile) {
    ASSERT_TRUE(waitFor([&] { return !controller->webView()->page()->isLoading() && waitForCall("onTransferList"); },
                        15000));
    eval("document.getElementById('showDownloads').click(); 1");
    ASSERT_TRUE(waitFor([&] {
        return eval("Array.prototype.map.call(document.querySelectorAll('#transferList .name'),"
                    "function(n){return n.textContent;}).join(',')") == "report.pdf";
    }, 10000));
    const PageCall list = lastCall("onTransferList");
    EXPECT_EQ(list.args.value(0).contains("\"taskId\":\"d1\""), true);
    eval("document.querySelector('#transferList .row button').click(); 1");
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{localFile});
}

}  // namespace
