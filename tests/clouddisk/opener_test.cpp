// Opening cloud files: the rules by code and by task id as tables over real
// files, and the tab carrying them out (shell blocks, notices, reveal).
#include "tests/clouddisk/disk_test_support.h"

#include "clouddisk/disk_downloads.h"
#include "clouddisk/disk_opener.h"

#include <QFile>
#include <QPushButton>

using namespace disk_test;
using namespace clouddisk;
using service::store::DiskDownloadModel;
using service::store::DiskUploadModel;

namespace {

class OpenRules : public ::testing::Test {
protected:
    QString make(const std::string& name) {
        const QString path = QString::fromStdString(dir.file(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    static DiskUploadModel upload(const QString& id, const QString& pcode, const QString& path, const QString& name,
                                  const QString& type) {
        DiskUploadModel m;
        m.taskId = id.toStdString();
        m.pcode = pcode.toStdString();
        m.filePath = path.toStdString();
        m.fileName = name.toStdString();
        m.docType = type.toStdString();
        m.status = "5";
        return m;
    }
    static DiskDownloadModel download(const QString& id, const QString& pcode, const QString& path,
                                      const QString& name, const QString& type, const char* status = "5") {
        DiskDownloadModel m;
        m.taskId = id.toStdString();
        m.pcode = pcode.toStdString();
        m.filePath = path.toStdString();
        m.fileName = name.toStdString();
        m.docType = type.toStdString();
        m.status = status;
        return m;
    }
    test_support::TempDir dir;
};

TEST_F(OpenRules, ByCode) {
    const QString xdf = make("a.xdf"), pdf = make("up.PDF"), doc = make("b.docx");
    const QString gone = QString::fromStdString(dir.file("gone.pdf"));
    const std::vector<DiskUploadModel> uploads = {
        upload("u1", "UP", pdf, "up", "pdf"),
        upload("u2", "DOCX", doc, "b", "docx"),
        upload("u3", "GONE", gone, "gone", "pdf"),
    };
    const std::vector<DiskDownloadModel> downloads = {
        download("d1", "C", xdf, "a", "xdf"),
        download("d2", "HALF", xdf, "a", "xdf", "4"),
        download("d3", "FAILED", xdf, "a", "xdf", "6"),
    };
    using D = OpenDecision;
    struct Case {
        QString pcode, name;
        bool local, online;
        D expected;
    };
    const std::vector<Case> cases = {
        {"C", "a.xdf", true, true, {D::OpenLocal, xdf, {}, {}}},        // finished download
        {"UP", "up.pdf", true, true, {D::OpenLocal, pdf, {}, {}}},      // upload still at its path
        {"UP", "up.pdf", false, true, {D::OpenOnline, {}, "UP", {}}},   // no local block: not searched
        {"DOCX", "b.docx", true, true, {D::OpenOnline, {}, "DOCX", {}}},// not a local format
        {"GONE", "gone.pdf", true, true, {D::OpenOnline, {}, "GONE", {}}},
        {"HALF", "a.xdf", true, true, {D::Download, {}, "HALF", "a.xdf"}},  // not finished: no copy
        {"FAILED", "a.xdf", true, true, {D::Download, {}, "FAILED", "a.xdf"}},
        {"N", "a.xdf", true, true, {D::Download, {}, "N", "a.xdf"}},
        {"N", "a.PPTX", true, true, {D::OpenOnline, {}, "N", {}}},
        {"N", "a.txt", true, true, {D::OpenOnline, {}, "N", {}}},
        {"N", "a.zip", true, true, {D::Unsupported, {}, {}, {}}},
        {"N", "noext", true, true, {D::Unsupported, {}, {}, {}}},
        {"N", "a.zip", true, false, {D::Nothing, {}, {}, {}}},
        {"C", "a.xdf", true, false, {D::OpenLocal, xdf, {}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideOpenByPcode(uploads, downloads, c.pcode, c.name, c.local, c.online), c.expected)
            << c.pcode.toStdString() << " " << c.name.toStdString();
}

TEST_F(OpenRules, ByTaskAndReveal) {
    const QString xdf = make("a.xdf"), pdf = make("up.pdf");
    const QString gone = QString::fromStdString(dir.file("gone.docx"));
    const std::vector<DiskUploadModel> uploads = {
        upload("u1", "UP", pdf, "up", "pdf"),
        upload("u2", "GONE", gone, "gone", "DOCX"),
        upload("u3", "Z", gone, "z", "zip"),
    };
    const std::vector<DiskDownloadModel> downloads = {
        download("d1", "C", xdf, "a", "xdf"),
        download("d2", "R", xdf, "a", "XDF", "6"),
    };
    using D = OpenDecision;
    struct Case {
        QString taskId;
        D expected;
    };
    const std::vector<Case> cases = {
        {"u1", {D::OpenLocal, pdf, {}, {}}},
        {"u2", {D::OpenOnline, {}, "GONE", {}}},  // type "docx", file gone: online by its code
        {"u3", {D::Unsupported, {}, {}, {}}},
        {"d1", {D::OpenLocal, xdf, {}, {}}},
        {"d2", {D::Download, {}, "R", "a.xdf"}},
        {"nope", {D::Unsupported, {}, {}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideOpenTask(uploads, downloads, c.taskId, true, true), c.expected) << c.taskId.toStdString();
    EXPECT_EQ(revealPathOfTask(uploads, downloads, "u1"), pdf);
    EXPECT_EQ(revealPathOfTask(uploads, downloads, "d1"), xdf);
    EXPECT_EQ(revealPathOfTask(uploads, downloads, "nope"), std::nullopt);
}

// --- The tab carrying the rules out ---------------------------------------------------

class OpenInTab : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        setDiskNoticeHandler([this](const QString& text) { notices << text; });
        setRevealHandler([this](const QString& path) { revealed << path; });
        controller->viewDidLoad();
        controller->openLocalFile = [this](const QString& path) { local << path; };
        controller->openOnlineFile = [this](const QString& pcode) { online << pcode; };
    }
    void TearDown() override {
        setDiskNoticeHandler(nullptr);
        setRevealHandler(nullptr);
        DiskTest::TearDown();
    }
    QStringList notices, revealed, local, online;
};

TEST_F(OpenInTab, PageCommandsReachTheShellBlocksAndNotices) {
    MacCall(R"(["openFileByPcode","P1","slides.PPTX","1"])");
    EXPECT_EQ(online, QStringList{"P1"});
    MacCall(R"(["openFileByPcode","P2","a.zip","0"])");
    EXPECT_EQ(notices, QStringList{kUnsupportedNotice});
    MacCall(R"(["openLocalFile","unknown-task"])");
    EXPECT_EQ(notices, (QStringList{kUnsupportedNotice, kUnsupportedNotice}));
    MacCall(R"(["openLoaclFileDir","unknown-task"])");
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(local.isEmpty());
}

TEST_F(OpenInTab, AnXdfWithoutCopyDownloadsAndTellsAfterTheSheetCloses) {
    MacCall(R"(["openFileByPcode","X1","book.xdf","0"])");
    VorlaDiskSetupController* sheet = controller->downloads()->setupC();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    // Sheets queue on a window: the notice waits for the folder sheet.
    EXPECT_TRUE(notices.isEmpty());
    sheet->cancelButton()->click();
    EXPECT_EQ(notices, QStringList{kDownloadingNotice});
    EXPECT_TRUE(online.isEmpty());
}

TEST_F(OpenInTab, WithoutOnlineOpeningNothingHappensForOtherFiles) {
    controller->openOnlineFile = nullptr;
    MacCall(R"(["openFileByPcode","P1","a.pdf","1"])");
    MacCall(R"(["openFileByPcode","P1","a.xdf","1"])");
    pumpFor(30);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(controller->downloads()->setupC(), nullptr);
}

}  // namespace
