// Downloads against the fixture service: the folder sheet, the address from
// the document API, the task record, and the transfer through the resumable
// downloader with the file server's faults, compared byte for byte.
#include "tests/clouddisk/disk_test_support.h"
#include "tests/support/fixture_server/disk_download_routes.h"

#include "clouddisk/disk_downloads.h"
#include "clouddisk/download_names.h"
#include "service/tq_download_manager.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <unistd.h>

using namespace disk_test;
using namespace clouddisk;
using fixture::DiskDownloadService;
using fixture::Fault;

namespace {

// Byte i is (i * 31 + seed) modulo 256, so byte 9 with seed 0 is 279 - 256 = 23. Neighbouring
// bytes differ, which exposes data written at a shifted offset, and another seed changes every
// byte, which tells two files apart.
QByteArray patternBytes(int size, char seed = 0) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xff);
    return bytes;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A failed ASSERT leaves only this helper; the calling test is marked
// failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// HOME decides the Downloads folder and where the downloader keeps its
// totals; both stay inside the test's folder.
class ScopedHomeVariable {
public:
    explicit ScopedHomeVariable(const std::string& home) : old_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHomeVariable() { ::setenv("HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

// Adds the file routes, a target folder and a downloader to DiskTest. A test chooses the folder
// through the settings or the sheet, starts with download() and then follows the controller's task
// list, the database row, the files on disk and the server's log, which have to agree.
class DownloadTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        files.install(server);
        QDir().mkpath(folder);
        controller->viewDidLoad();
        // The fixture keeps the downloader, so a second controller made within a test can be given
        // the same one.
        controller->downloads()->setDownloader(&downloader);
    }
    void TearDown() override {
        // The controller has to be gone before the downloader it was handed; the reset in the base
        // class then finds an empty pointer.
        controller.reset();
        DiskTest::TearDown();
    }
    // The folder stored with "do not ask again": downloads start at once.
    void useFolderWithoutAsking(const QString& path) {
        platform::UserDefaults::standard().setValue(kSaveLocalPathKey, path.toStdString());
        platform::UserDefaults::standard().setValue(kSaveLocalPathSetupKey, std::string("YES"));
    }
    void download(const QString& pcode, const QString& name) {
        controller->MacCall(QJsonArray{"boxDownload", "x", pcode, name});
    }
    // Ends on success ("5") and on failure ("6") alike, so a test still has to check which one
    // came. The index counts all tasks in the list, earlier ones included: a second download is
    // waited for with 1. An index beyond the list just keeps waiting.
    bool waitForEnd(std::size_t index = 0, int ms = 8000) {
        return waitFor([&] {
            const auto& tasks = controller->downloadModels();
            return tasks.size() > index && (tasks[index].status == "5" || tasks[index].status == "6");
        }, ms);
    }
    bool waitForTasks(std::size_t count) {
        return waitFor([&] { return controller->downloadModels().size() >= count; });
    }
    // The index is not checked; wait with waitForTasks or waitForEnd before using it.
    const service::store::DiskDownloadModel& task(std::size_t i = 0) const { return controller->downloadModels()[i]; }
    QString path(std::size_t i = 0) const { return QString::fromStdString(task(i).filePath); }
    // Reads the database anew on each call and matches by taskId, so it shows what was really
    // written and not what the controller holds in memory.
    std::optional<service::store::DiskDownloadModel> stored(std::size_t i = 0) const {
        for (const auto& row : service::store::SQLTool::sharedSQLTool().searchDownloadModels())
            if (row.taskId == task(i).taskId)
                return row;
        return std::nullopt;
    }
    // One entry per request in the log, so comparing the list also checks how many transfers there
    // were.
    QStringList rangesOf(const QString& pcode) const {
        QStringList out;
        for (const auto& r : server.requestsTo(DiskDownloadService::filePath(pcode)))
            out << QString::fromLatin1(r.header("Range"));
        return out;
    }
    // Counts every request since the log began; to see a new one, compare with the number from
    // before.
    int docRequests() const { return requestsWithAct(DiskDownloadService::kDocApi, "download").size(); }

    // Members are built in this order and destroyed in reverse, so HOME already points into the
    // test's folder when the downloader is made and is put back only after it is gone.
    ScopedHomeVariable homeVariable{home.dir().str()};
    test_support::TempDir downloadDir;
    QString folder = QString::fromStdString(downloadDir.file("saved"));
    DiskDownloadService files;
    service::TQDownloadManager downloader;
};

// --- The sheet ------------------------------------------------------------------------

TEST_F(DownloadTest, FirstUseShowsDownloadsAndStoresNoThenCancelDownloadsNothing) {
    files.addFile(server, "C1", patternBytes(100));
    download("C1", "a.pdf");
    VorlaDiskSetupController* sheet = controller->downloads()->setupC();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), "文件路径保存选择");
    const QString downloads = home.dir().file("Downloads").c_str();
    // Showing the sheet is enough to store the default folder and "NO"; no button has been pressed
    // yet.
    EXPECT_EQ(QString::fromStdString(platform::UserDefaults::standard().string(kSaveLocalPathKey)), downloads);
    EXPECT_EQ(platform::UserDefaults::standard().string(kSaveLocalPathSetupKey), "NO");
    // The field shows just the last component, while the setting holds the full path.
    EXPECT_EQ(sheet->pathTextField()->text(), "Downloads");
    EXPECT_FALSE(sheet->checkButton()->isChecked());

    sheet->cancelButton()->click();
    // Gives a request started by mistake the time to show up before the checks that nothing
    // happened.
    pumpFor(100);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(docRequests(), 0);
    EXPECT_TRUE(controller->downloadModels().empty());
}

TEST_F(DownloadTest, OkStoresTheChosenFolderAndTheChoiceThenDownloadsThere) {
    const QByteArray bytes = patternBytes(5000);
    files.addFile(server, "C1", bytes);
    download("C1", "a.pdf");
    VorlaDiskSetupController* sheet = controller->downloads()->setupC();
    ASSERT_NE(sheet, nullptr);
    // Stands in for the folder dialog, which would otherwise wait for a person.
    sheet->chooseFolder = [this](QWidget*, const QString&) { return folder; };
    sheet->browsePathButton()->click();
    EXPECT_EQ(sheet->pathTextField()->text(), "saved");
    sheet->checkButton()->setChecked(true);
    sheet->enterButton()->click();
    EXPECT_EQ(QString::fromStdString(platform::UserDefaults::standard().string(kSaveLocalPathKey)), folder);
    EXPECT_EQ(platform::UserDefaults::standard().string(kSaveLocalPathSetupKey), "YES");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "5");
    EXPECT_EQ(path(), folder + "/a.pdf");
    EXPECT_EQ(readAll(path()), bytes);

    // Asked not to be asked: the next download shows no sheet.
    download("C1", "b.pdf");
    // The first sheet's object is still returned here, so the check is that it stays hidden, not
    // that it is null.
    EXPECT_FALSE(controller->downloads()->setupC()->isVisible());
    ASSERT_TRUE(waitForEnd(1));
    EXPECT_EQ(readAll(folder + "/b.pdf"), bytes);
}

// --- The task ---------------------------------------------------------------------------

TEST_F(DownloadTest, TaskRecordAndAnUnrelatedFileOfTheSameNameStaysUntouched) {
    useFolderWithoutAsking(folder);
    controller->currentParentID = "77";
    const QByteArray bytes = patternBytes(70000);
    files.addFile(server, "C1", bytes);
    const QByteArray mine = "the user's own report";
    // The page's "report.PDF" becomes report.pdf, so this file occupies the very name the download
    // wants and pushes it to "report (1).pdf".
    writeFile(folder + "/report.pdf", mine);

    download("C1", "report.PDF");
    ASSERT_TRUE(waitForTasks(1));
    const auto& t = task();
    EXPECT_EQ(t.docType, "pdf");
    EXPECT_EQ(t.fileName, "report");
    EXPECT_EQ(t.parentId, "77");
    EXPECT_EQ(t.pcode, "C1");
    EXPECT_EQ(t.type, "1");
    EXPECT_EQ(t.upSize, "0");
    EXPECT_EQ(t.md5Id, "");
    EXPECT_EQ(t.fileId, "");
    EXPECT_FALSE(t.taskId.empty());
    ASSERT_TRUE(stored().has_value());
    // "1" with size and ratio at zero is the record before the first progress report; a report
    // turns the status into "4".
    EXPECT_EQ(stored()->status, "1");
    EXPECT_EQ(stored()->transRatio, "0.00");
    EXPECT_EQ(stored()->fileSize, "0");
    // The first push shows the new task.
    ASSERT_TRUE(waitForCall("updateTransInfo"));
    EXPECT_TRUE(callsOf("updateTransInfo").front().args.value(0).contains(QString::fromStdString(t.taskId)));

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "5");
    EXPECT_EQ(path(), folder + "/report (1).pdf");
    EXPECT_EQ(readAll(path()), bytes);
    EXPECT_FALSE(QFileInfo::exists(path() + ".part"));
    EXPECT_EQ(readAll(folder + "/report.pdf"), mine);
    EXPECT_EQ(stored()->status, "5");
    EXPECT_EQ(stored()->fileSize, std::to_string(bytes.size()));
    EXPECT_EQ(stored()->filePath, path().toStdString());
    // A fresh download also sends a Range header, starting at 0, and one request is enough.
    EXPECT_EQ(rangesOf("C1"), QStringList{"bytes=0-"});
    // The last push tells the page the task ended.
    EXPECT_TRUE(waitFor([&] { return lastCall("updateTransInfo").args.value(0).contains(R"("status":"5")"); }));
}

TEST_F(DownloadTest, AddressIsEscapedExactlyAndTheRawTargetShowsIt) {
    useFolderWithoutAsking(folder);
    const QByteArray bytes = patternBytes(300);
    // Space gives %20, # gives %23, the percent sign of %41 gives %25, é gives its two UTF-8 bytes
    // and the brackets %5B and %5D.
    const QByteArray escapedPath = "/disk-files/a%20b%23c%2541%C3%A9%5B%5D.bin";
    fixture::DownloadRoute route;
    route.bytes = bytes;
    fixture::serveDownload(server, escapedPath, route);
    // The document API hands out the raw form, while the route above exists only under the escaped
    // one, so the bytes arrive only if the client escapes the address.
    files.addFile(server, "C1", bytes, {}, server.httpsUrl() + QString::fromUtf8("/disk-files/a b#c%41é[].bin"));
    download("C1", "x.pdf");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().url, (server.httpsUrl() + QString::fromUtf8(escapedPath)).toStdString());
    ASSERT_EQ(server.requestsTo(escapedPath).size(), 1);
    EXPECT_EQ(server.requestsTo(escapedPath).front().target, escapedPath);
    EXPECT_EQ(task().status, "5");
    EXPECT_EQ(readAll(path()), bytes);
}

TEST_F(DownloadTest, RefusedOrUnusableAddressesAlertAsTheServiceSaysAndMakeNoTask) {
    useFolderWithoutAsking(folder);
    struct Case {
        QByteArray reply;
        QStringList alerts;
    };
    // An address that would be usable, so the case with result 2 is refused for its result alone.
    const QString file = server.httpsUrl() + "/x.bin";
    // Two rules meet here. A task needs result 1 and a web address, so an empty address, file: and
    // ftp: are refused. An alert needs a text in the reply: message goes before msg, and without
    // either the refusal is silent.
    const std::vector<Case> cases = {
        {R"({"result":0,"msg":"只有msg"})", {"只有msg"}},
        {R"({"result":0,"message":"先看message","msg":"m"})", {"先看message"}},
        {R"({"result":"0"})", {}},
        {R"({"result":2,"data":")" + file.toUtf8() + R"("})", {}},
        {R"({"result":1,"data":""})", {}},
        {R"({"result":1})", {}},
        {R"({"result":1,"data":"file:///etc/passwd","message":"坏地址"})", {"坏地址"}},
        {R"({"result":1,"data":"ftp://127.0.0.1/x"})", {}},
        {"not json", {}},
    };
    for (const Case& c : cases) {
        alerts.clear();
        files.setReply("R", c.reply);
        // The log keeps growing over the cases, so the wait is for one request more than before.
        // The silent cases give no other sign, hence the short pump afterwards that lets the reply
        // be handled.
        const int before = docRequests();
        download("R", "a.pdf");
        ASSERT_TRUE(waitFor([&] { return docRequests() > before; })) << c.reply.toStdString();
        pumpFor(50);
        EXPECT_EQ(alerts, c.alerts) << c.reply.toStdString();
        EXPECT_TRUE(controller->downloadModels().empty()) << c.reply.toStdString();
    }
    // A failed request: "domain code".
    alerts.clear();
    server.setFault(DiskDownloadService::kDocApi, Fault{.status = 500});
    download("R", "a.pdf");
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    // The text is the error's domain and its code with a space between them.
    EXPECT_EQ(alerts, QStringList{"http 500"});
    EXPECT_TRUE(controller->downloadModels().empty());
}

TEST_F(DownloadTest, RequestCarriesActCodeTokenOverHttps) {
    useFolderWithoutAsking(folder);
    files.addFile(server, "C1", patternBytes(10));
    download("C1", "a.pdf");
    ASSERT_TRUE(waitFor([&] { return docRequests() == 1; }));
    const auto r = requestsWithAct(DiskDownloadService::kDocApi, "download").front();
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query.value("pcode"), "C1");
    EXPECT_EQ(r.query.value("token"), kToken);
    EXPECT_EQ(r.query.value("client"), "1");
}

TEST_F(DownloadTest, NamesFromThePageStayOneComponentOfTheFolder) {
    useFolderWithoutAsking(folder);
    files.addFile(server, "C1", patternBytes(10));
    // These three leave no usable file name, so each ends in an alert and without a task.
    for (const QString& bad : {QString(""), QString("."), QString("..")}) {
        alerts.clear();
        download("C1", bad);
        pumpFor(30);
        EXPECT_EQ(alerts, QStringList{kBadFileName}) << bad.toStdString();
        EXPECT_TRUE(controller->downloadModels().empty());
    }
    download("C1", "../../escape.pdf");
    ASSERT_TRUE(waitForEnd());
    // Both slashes become underscores. The dots that remain are ordinary characters of one name,
    // so the file lies directly in the folder.
    EXPECT_EQ(path(), folder + "/.._.._escape.pdf");
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(DownloadTest, MissingOrUnwritableFolderAlertsAndMakesNoTask) {
    files.addFile(server, "C1", patternBytes(10));
    const QString missing = folder + "/gone";
    const QString aFile = folder + "/plain-file";
    writeFile(aFile, "x");
    // Three ways to be unusable: not there, not a folder, and a folder that takes no files.
    QStringList folders{missing, aFile};
    const QString readOnly = folder + "/read-only";
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0)  // the superuser writes anywhere
        folders << readOnly;
    for (const QString& f : folders) {
        alerts.clear();
        useFolderWithoutAsking(f);
        download("C1", "a.pdf");
        ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); })) << f.toStdString();
        EXPECT_EQ(alerts, QStringList{QString::fromUtf8(kFolderUnusable).arg(f)});
        EXPECT_TRUE(controller->downloadModels().empty());
    }
    // The sheet's road says it too.
    alerts.clear();
    // With "NO" the sheet comes first and offers the stored folder; the enter button then has to
    // meet the same folder check as the direct road.
    platform::UserDefaults::standard().setValue(kSaveLocalPathKey, missing.toStdString());
    platform::UserDefaults::standard().setValue(kSaveLocalPathSetupKey, std::string("NO"));
    download("C1", "a.pdf");
    controller->downloads()->setupC()->enterButton()->click();
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{QString::fromUtf8(kFolderUnusable).arg(missing)});
    EXPECT_TRUE(controller->downloadModels().empty());
    // Gives the owner write permission back before the temporary folder is cleaned up.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// --- Faults of the file server ------------------------------------------------------------

// The name was free when the task was made; a file that someone puts there
// while the bytes arrive is kept, the download takes the next free name and
// the task (list and database) says where it went.
TEST_F(DownloadTest, AFileMadeAtTheChosenNameDuringTheTransferIsKept) {
    useFolderWithoutAsking(folder);
    const QByteArray bytes = patternBytes(90000, 5);
    files.addFile(server, "C7", bytes);
    // The held request keeps the transfer open after the name has been chosen, which leaves room
    // to create files in between. The count of 1 limits the fault to the first request.
    server.setFault(DiskDownloadService::filePath("C7"), Fault{.hold = true}, 1);
    download("C7", "plan.pdf");
    ASSERT_TRUE(waitForTasks(1));
    ASSERT_TRUE(server.waitForHeld(1));
    // A copy, because the task's path changes when the download ends under another name.
    const QString chosen = path();
    EXPECT_EQ(chosen, folder + "/plan.pdf");
    const QByteArray theirs = "saved by another program meanwhile";
    writeFile(chosen, theirs);
    // Takes the next name too, so the download has to go on to "plan (2).pdf".
    writeFile(folder + "/plan (1).pdf", "an older copy");
    server.release();

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "5");
    EXPECT_EQ(readAll(chosen), theirs);
    EXPECT_EQ(readAll(folder + "/plan (1).pdf"), "an older copy");
    EXPECT_EQ(path(), folder + "/plan (2).pdf");
    EXPECT_EQ(readAll(path()), bytes);
    EXPECT_EQ(stored()->filePath, path().toStdString());
    EXPECT_EQ(stored()->status, "5");
    // The partial was named after the first choice and must not stay there once the bytes have
    // moved to the other name.
    EXPECT_FALSE(QFileInfo::exists(chosen + ".part"));
    EXPECT_TRUE(waitFor([&] { return lastCall("updateTransInfo").args.value(0).contains("plan (2).pdf"); }));
}

TEST_F(DownloadTest, DropMidTransferFailsKeepsThePartialAndTheNextDownloadResumesIt) {
    useFolderWithoutAsking(folder);
    const QByteArray bytes = patternBytes(200000);
    files.addFile(server, "C1", bytes);
    // Cuts the first transfer only, so the second download is served in full.
    server.setFault(DiskDownloadService::filePath("C1"), Fault{.cutAfter = 70000}, 1);
    download("C1", "big.pdf");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "6");
    EXPECT_EQ(stored()->status, "6");
    const QString first = path();
    EXPECT_FALSE(QFileInfo::exists(first));
    // Measured and not assumed to be 70000, since it decides where the second request must begin.
    const qint64 kept = QFileInfo(first + ".part").size();
    EXPECT_GT(kept, 0);

    // A new tab over the same database sees the failed task; downloading the
    // code again continues the partial under the same name.
    controller = std::make_unique<VorlaDiskViewController>();
    // The new controller needs its own connection. This one fills scripts alone, so calls stays as
    // it was from here on.
    QObject::connect(controller.get(), &VorlaDiskViewController::scriptSent,
                     [this](const QString& script, bool picker) { scripts << script; (void)picker; });
    controller->viewDidLoad();
    controller->downloads()->setDownloader(&downloader);
    ASSERT_EQ(controller->downloadModels().size(), 1u);
    EXPECT_EQ(task().status, "6");
    download("C1", "big.pdf");
    // The failed task stays in the list as index 0, and the new download is added as index 1.
    ASSERT_TRUE(waitForTasks(2));
    ASSERT_TRUE(waitForEnd(1));
    EXPECT_EQ(task(1).status, "5");
    // A partial normally makes a name count as taken. For the same code it is continued instead,
    // so the path is the first one and not "big (1).pdf".
    EXPECT_EQ(path(1), first);
    EXPECT_EQ(readAll(first), bytes);
    EXPECT_FALSE(QFileInfo::exists(first + ".part"));
    EXPECT_EQ(rangesOf("C1"), (QStringList{"bytes=0-", "bytes=" + QString::number(kept) + "-"}));
}

// No transfer survives its controller, so a row read as created ("1") or transferring ("4") can
// only be a leftover and becomes "6". The finished row keeps "5".
TEST_F(DownloadTest, InterruptedTasksReadAtSetUpAreFailed) {
    auto& db = service::store::SQLTool::sharedSQLTool();
    service::store::DiskDownloadModel d;
    d.taskId = "d-running";
    d.status = "4";
    d.transRatio = "40";
    db.insertDataWithDownloadModel(d);
    d.taskId = "d-done";
    d.status = "5";
    db.insertDataWithDownloadModel(d);
    service::store::DiskUploadModel u;
    u.taskId = "u-created";
    u.status = "1";
    u.transRatio = "12";
    db.insertDataWithUploadModel(u);

    // The fixture's controller loaded its lists before these rows existed, so a second one has to
    // read them.
    VorlaDiskViewController fresh;
    fresh.viewDidLoad();
    ASSERT_EQ(fresh.downloadModels().size(), 2u);
    EXPECT_EQ(fresh.downloadModels()[0].status, "6");
    EXPECT_EQ(fresh.downloadModels()[1].status, "5");
    ASSERT_EQ(fresh.uploadModels().size(), 1u);
    EXPECT_EQ(fresh.uploadModels()[0].status, "6");
    EXPECT_EQ(fresh.uploadModels()[0].transRatio, "0.00");
    // The correction is written back as well, so the next reader of the database sees failed tasks
    // too.
    EXPECT_EQ(db.searchDownloadModels()[0].status, "6");
    EXPECT_EQ(db.searchUploadModels()[0].status, "6");
    EXPECT_EQ(db.searchUploadModels()[0].transRatio, "0.00");
}

TEST_F(DownloadTest, FaultTableEndsWithTheExactBytesOrNoFinalFile) {
    useFolderWithoutAsking(folder);
    const QByteArray original = patternBytes(90000, 1);
    // Shorter than the partial of 30000 bytes: a range starting at 30000 lies beyond its end,
    // which brings the 416 and the second request from 0.
    const QByteArray shorter = patternBytes(20000, 2);
    struct Case {
        const char* name;
        // After a dropped first transfer (partial of 30000 bytes), what the
        // server does for the second download of the code.
        std::function<void(const QString& pcode)> then;
        const char* status;
        QByteArray expected;  // empty: no final file
        QStringList secondRanges;
    };
    // Each case starts from the same partial, and secondRanges shows whether the client continued
    // or began anew. When the server ignores the range and sends the whole file, the partial must
    // be dropped: appending would give 30000 + 90000 bytes instead of 90000.
    const std::vector<Case> cases = {
        {"416 restarts from 0",
         [&](const QString& pcode) { files.addFile(server, pcode, shorter); }, "5", shorter,
         {"bytes=30000-", "bytes=0-"}},
        {"200 for a range starts over",
         [&](const QString& pcode) {
             fixture::DownloadRoute whole;
             whole.ignoreRange = true;
             files.addFile(server, pcode, original, whole);
         },
         "5", original, {"bytes=30000-"}},
        {"404 fails without a final file",
         [&](const QString& pcode) { server.setFault(DiskDownloadService::filePath(pcode), Fault{.status = 404}); },
         "6", {}, {"bytes=30000-"}},
        {"no length gives what arrived",
         [&](const QString& pcode) {
             server.setFault(DiskDownloadService::filePath(pcode), Fault{.noContentLength = true});
         },
         "5", original, {"bytes=30000-"}},
    };
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // index is the position of the case's first task, so the codes are F0, F2, F4 and F6, and
        // no case meets another's partial.
        const QString pcode = QStringLiteral("F%1").arg(index);
        fixture::DownloadRoute route;
        route.etag.clear();  // the shorter file keeps the same (no) validator
        files.addFile(server, pcode, original, route);
        server.setFault(DiskDownloadService::filePath(pcode), Fault{.cutAfter = 30000}, 1);
        download(pcode, pcode + ".bin");
        ASSERT_TRUE(waitForEnd(index));
        ASSERT_EQ(task(index).status, "6");
        ASSERT_EQ(QFileInfo(path(index) + ".part").size(), 30000);
        // Faults and log are cleared before then() sets up the second round. Done later, this
        // would remove the fault just set, and without it rangesOf would still list the first
        // transfer.
        server.clearFaults();
        server.clearLog();
        c.then(pcode);
        download(pcode, pcode + ".bin");
        ASSERT_TRUE(waitForEnd(index + 1));
        const QString final = path(index + 1);
        // The second download keeps the name of the first, also when it fails.
        EXPECT_EQ(final, path(index));
        EXPECT_EQ(task(index + 1).status, c.status);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(final));
        } else {
            EXPECT_EQ(readAll(final), c.expected);
            EXPECT_FALSE(QFileInfo::exists(final + ".part"));
        }
        EXPECT_EQ(rangesOf(pcode), c.secondRanges);
        server.clearFaults();
        // Each case adds two tasks, the dropped one and its successor.
        index += 2;
    }
}

// Unlike a dropped transfer, an error answer to a fresh download brings no file bytes worth
// keeping, so no partial may remain either.
TEST_F(DownloadTest, NotFoundOnAFreshDownloadLeavesNothingBehind) {
    useFolderWithoutAsking(folder);
    files.addFile(server, "C1", patternBytes(100));
    server.setFault(DiskDownloadService::filePath("C1"), Fault{.status = 404});
    download("C1", "a.pdf");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "6");
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_FALSE(QFileInfo::exists(path() + ".part"));
}

// --- Reports ------------------------------------------------------------------------------

TEST_F(DownloadTest, ReportsSetTransferringAndPushOnlyAtEvenPercents) {
    useFolderWithoutAsking(folder);
    files.addFile(server, "C1", patternBytes(1000));
    // Keeps the real transfer silent, so the reports made by hand below are the only ones.
    server.setFault(DiskDownloadService::filePath("C1"), Fault{.hold = true}, 1);
    download("C1", "a.pdf");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Lets the push for the new task pass, so it is not counted after calls.clear().
    pumpFor(50);
    const QString id = QString::fromStdString(task().taskId);
    DiskDownloads* road = controller->downloads();

    calls.clear();
    // 33 is odd, so the ratio stays at "0.00". As the first report it still sets status and size,
    // writes the database and pushes once.
    road->onProgress(id, 1000, 0.335);  // first report: odd percent
    EXPECT_EQ(task().status, "4");
    EXPECT_EQ(task().fileSize, "1000");
    EXPECT_EQ(task().transRatio, "0.00");
    EXPECT_EQ(stored()->status, "4");
    EXPECT_EQ(stored()->fileSize, "1000");
    ASSERT_TRUE(waitForCall("updateTransInfo"));
    pumpFor(30);
    EXPECT_EQ(callsOf("updateTransInfo").size(), 1u);

    calls.clear();
    road->onProgress(id, 1000, 0.34);
    EXPECT_EQ(task().transRatio, "34");
    // upSize carries the percent as well: 34, not the 340 bytes that would be of 1000.
    EXPECT_EQ(task().upSize, "34");
    ASSERT_TRUE(waitForCall("updateTransInfo"));
    // 0.29 * 100 falls just below 29 in floating point and is cut to 28, which is even and
    // therefore taken. The value also drops from 34 to 28, so reports are not forced to rise.
    road->onProgress(id, 1000, 0.29);  // 28.999…: 28
    EXPECT_EQ(task().transRatio, "28");
    road->onProgress(id, 1000, 0.51);
    // 51 is odd, so the 28 from the report before stays.
    EXPECT_EQ(task().transRatio, "28");
    // Only the first report and the end write the database.
    EXPECT_EQ(stored()->transRatio, "0.00");

    server.release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(task().status, "5");
}

}  // namespace
