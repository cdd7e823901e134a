// Uploads against the fixture service: the checks before anything is sent,
// the fast upload by digest, the multipart upload and its outcomes, and
// running a failed task again.
#include "tests/clouddisk/disk_test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>

using namespace disk_test;
using namespace clouddisk;
using fixture::BoxDisk;
using fixture::Request;
using fixture::Response;

namespace {

class UploadTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        // The configuration refresh leaves the stored limit as the test set it.
        server.onAct(BoxDisk::kClientApi, "get_config_json", [](const Request&) {
            const QByteArray config = service::DocBase64::base64StringFromText(R"({"iflogin":"1","m_id":"1001"})").toUtf8();
            return Response::json(R"({"result":0,"config_json":")" + config + R"("})");
        });
        setLimitMiB("1");
        controller->viewDidLoad();
        // The open panel answers with the file the test chose.
        controller->openPanel = [this](std::function<void(const QString&)> chosen) {
            ++panels;
            chosen(chosenPath);
        };
    }
    static void setLimitMiB(const QString& limit) {
        platform::UserDefaults::standard().setValue(
            "USER_CONFIG_UPLOAD_MAX_SIZE", service::DocBase64::base64StringFromText(limit).toStdString());
    }
    QString makeFile(const QString& name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(files.file(name.toStdString()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QString md5Of(const QByteArray& bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // Starts an upload of `path` into the folder and waits for the task's end.
    void upload(const QString& path, const QString& folder = "0") {
        chosenPath = path;
        controller->boxUploadWithParentID(folder);
    }
    bool waitForStatus(const char* status, int ms = 8000) {
        return waitFor([&] {
            const auto& tasks = controller->uploadModels();
            return !tasks.empty() && tasks.back().status == status;
        }, ms);
    }
    const service::store::DiskUploadModel& task() const { return controller->uploadModels().back(); }
    std::vector<service::store::DiskUploadModel> stored() const {
        return service::store::SQLTool::sharedSQLTool().searchUploadModels();
    }
    // The "status" of every task push, in order.
    QStringList pushedStatuses() const {
        QStringList out;
        for (const PageCall& c : callsOf("updateTransInfo")) {
            const QJsonArray list = QJsonDocument::fromJson(c.args[0].toUtf8()).object().value("file_list").toArray();
            out << (list.isEmpty() ? QString() : list.last().toObject().value("status").toString());
        }
        return out;
    }

    test_support::TempDir files;
    QString chosenPath;
    int panels = 0;
};

}  // namespace

TEST_F(UploadTest, CapacityAndSizeChecksComeBeforeAnythingIsSent) {
    const QByteArray mib(1024 * 1024, 'x');
    const QString atLimit = makeFile("limit.pdf", mib);
    const QString overLimit = makeFile("over.pdf", mib + "y");

    disk.setCapacity(kToken, 1000, 1000);
    upload(atLimit);
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.last(), "容量已满，暂时不能进行上传");
    EXPECT_EQ(panels, 0);

    // One byte more than is free.
    disk.setCapacity(kToken, 1000, 1000 + mib.size() - 1);
    upload(atLimit);
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts.last(), "容量超出限制，请重新选择");

    disk.setCapacity(kToken, 0, 1 << 30);
    upload(overLimit);
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 3; }));
    EXPECT_EQ(alerts.last(), "文件大小超出限制\n请上传 1MB 以内的文档");

    // No limit stored counts as 0.
    platform::UserDefaults::standard().removeValue("USER_CONFIG_UPLOAD_MAX_SIZE");
    upload(atLimit);
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 4; }));
    EXPECT_EQ(alerts.last(), "文件大小超出限制\n请上传 0MB 以内的文档");

    chosenPath = files.file("vanished.pdf").c_str();
    controller->boxUploadWithParentID("0");
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 5; }));
    EXPECT_EQ(alerts.last(), "无法读取文件");
    EXPECT_TRUE(requestsWithAct(BoxDisk::kClientApi, "get_upload_key").isEmpty());
    EXPECT_TRUE(controller->uploadModels().empty());
    EXPECT_TRUE(disk.uploads().isEmpty());

    // Exactly at the limit passes.
    setLimitMiB("1");
    upload(atLimit);
    ASSERT_TRUE(waitForStatus("5"));
    EXPECT_EQ(alerts.size(), 5);
}

TEST_F(UploadTest, FastUploadByDigest) {
    const QByteArray bytes = "the same bytes the service holds";
    const QString path = makeFile("Report.PDF", bytes);
    disk.addKnownMd5(md5Of(bytes).toUpper(), "FAST-1");
    MacCall(R"(["LoadDocsByID", "0", "1", "1", "", "L1", "show"])");
    ASSERT_TRUE(waitForCall("show"));
    upload(path, "55");
    ASSERT_TRUE(waitForStatus("5"));
    EXPECT_EQ(task().transRatio, "100.00");
    EXPECT_EQ(task().pcode, "FAST-1");
    EXPECT_EQ(task().docType, "pdf");
    EXPECT_EQ(task().fileName, "Report");
    EXPECT_EQ(task().md5Id, md5Of(bytes).toStdString());  // lower case
    EXPECT_TRUE(disk.uploads().isEmpty());                 // no multipart

    const auto checks = server.requestsTo(BoxDisk::kFastCheck);
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0].form.value("ce"), "1");
    EXPECT_EQ(checks[1].form.value("ce"), "2");
    EXPECT_EQ(checks[0].form.value("md5"), md5Of(bytes).toUpper());
    EXPECT_EQ(checks[0].form.value("fn"), path);
    EXPECT_EQ(checks[0].form.value("uk"), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(checks[0].form.value("token"), kToken);

    // Registered as a document in the task's folder, then that folder listed.
    ASSERT_TRUE(waitFor([&] { return callsOf("show").size() == 2; }));
    const Request insert = boxRequests("insert").last();
    EXPECT_EQ(insert.query.value("type"), "2");
    EXPECT_EQ(insert.query.value("name"), "Report.pdf");
    EXPECT_EQ(insert.query.value("parent_id"), "55");
    EXPECT_EQ(insert.query.value("p_code"), "FAST-1");
    EXPECT_EQ(insert.query.value("size"), QString::number(bytes.size()));
    EXPECT_EQ(lastCall("show").args[1], "55");
    EXPECT_EQ(lastCall("show").args[5], "L1");
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].status, "5");
    EXPECT_EQ(stored()[0].md5Id, task().md5Id);
    EXPECT_NE(stored()[0].uploadTime, stored()[0].createTime);  // the service's time
}

TEST_F(UploadTest, MultipartUploadSendsTheSameBytes) {
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i % 251));
    const QString path = makeFile("deck \"one\".pptx", bytes);
    MacCall(R"(["LoadDocsByID", "9", "0", "1", "", "L2", "show"])");
    ASSERT_TRUE(waitForCall("show"));
    upload(path, "9");
    ASSERT_TRUE(waitForStatus("5"));
    EXPECT_EQ(task().transRatio, "100.0");
    ASSERT_EQ(disk.uploads().size(), 1);
    const auto sent = disk.uploads().first();
    EXPECT_EQ(sent.bytes, bytes);
    EXPECT_EQ(sent.partName, "deck %22one%22");
    EXPECT_EQ(sent.fileName, "deck %22one%22.pptx");
    EXPECT_EQ(sent.contentType, "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    EXPECT_EQ(sent.token, kToken);
    // A second key is asked for after the fast check said no.
    EXPECT_EQ(disk.issuedKeys().size(), 2);
    EXPECT_EQ(sent.key, disk.issuedKeys().last());
    EXPECT_EQ(task().pcode, "up-1");
    const Request u = server.requestsTo(BoxDisk::kUploadPath).last();
    EXPECT_EQ(u.query.value("ce"), "0");
    EXPECT_EQ(u.query.value("v"), "1");
    EXPECT_EQ(u.query.value("client"), "1");
    EXPECT_EQ(u.query.value("cc"), "FEDCBA9876543210FEDCBA9876543210");

    ASSERT_TRUE(waitFor([&] { return callsOf("show").size() == 2; }));
    EXPECT_EQ(lastCall("show").args[1], "9");
    ASSERT_FALSE(pushedStatuses().isEmpty());
    const QStringList statuses = pushedStatuses();
    EXPECT_EQ(statuses.last(), "5");
    EXPECT_TRUE(statuses.contains("4"));
    for (const PageCall& c : callsOf("updateTransInfo")) {
        const QJsonObject entry = QJsonDocument::fromJson(c.args[0].toUtf8()).object().value("file_list").toArray().last().toObject();
        if (entry.value("status") == QJsonValue("4"))
            EXPECT_EQ(entry.value("transRatio").toString().toInt() % 2, 0) << c.args[0].toStdString();
    }
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(UploadTest, MultipartOutcomes) {
    struct Case {
        const char* name;
        Response reply;
        const char* status;
        const char* ratio;
        bool alerted;
    };
    Response dropped;
    dropped.closeBeforeReply = true;
    const Case cases[] = {
        {"no result", Response::json(R"({"p_code":"P"})"), "5", "100.0", false},
        {"result 3", Response::json(R"({"result":3})"), "6", "0.00", false},
        {"not an object", Response::json(R"([0])"), "6", "0.00", false},
        {"not json", Response::text("ok"), "6", "0.00", false},
        {"dropped", dropped, "6", "0.00", true},
    };
    std::size_t tasks = 0;
    for (const Case& c : cases) {
        server.on("POST", BoxDisk::kUploadPath, [reply = c.reply](const Request&) { return reply; });
        const int alertsBefore = alerts.size();
        upload(makeFile(QStringLiteral("%1.pdf").arg(c.name), "bytes"));
        ++tasks;
        // This case's own task: it is made once its digest is known.
        ASSERT_TRUE(waitFor([&] {
            const auto& t = controller->uploadModels();
            return t.size() == tasks && (t.back().status == "5" || t.back().status == "6");
        })) << c.name;
        pumpFor(100);
        EXPECT_EQ(task().status, c.status) << c.name;
        EXPECT_EQ(task().transRatio, c.ratio) << c.name;
        EXPECT_EQ(stored().back().status, c.status) << c.name;
        EXPECT_EQ(alerts.size() > alertsBefore, c.alerted) << c.name;
        if (c.alerted)
            EXPECT_TRUE(alerts.last().startsWith("network ")) << alerts.last().toStdString();
    }
}

TEST_F(UploadTest, FailedRegistrationKeepsTheFinishedStatus) {
    server.onAct(BoxDisk::kBoxApi, "insert", [](const Request&) {
        return Response::json(R"({"result":"1","message":"同名文档已存在"})");
    });
    upload(makeFile("a.pdf", "abc"));
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{"同名文档已存在"});
    EXPECT_EQ(task().status, "5");
}

TEST_F(UploadTest, NoKeyFailsTheTaskAndRunningItAgainKeepsTheDigest) {
    server.onAct(BoxDisk::kClientApi, "get_upload_key", [](const Request&) {
        return Response::json(R"({"result":0,"uploadkey":"","upload_url":""})");
    });
    const QString path = makeFile("again.pdf", "first content");
    upload(path);
    ASSERT_TRUE(waitForStatus("6"));
    EXPECT_EQ(task().transRatio, "0.00");
    EXPECT_EQ(stored().back().status, "6");
    ASSERT_TRUE(waitFor([&] { return !pushedStatuses().isEmpty(); }));
    EXPECT_EQ(pushedStatuses().last(), "6");
    EXPECT_TRUE(server.requestsTo(BoxDisk::kFastCheck).isEmpty());
    const std::string md5 = task().md5Id;

    // Again with a key; the file changed meanwhile, the digest is not
    // worked out again.
    disk.install(server);
    makeFile("again.pdf", "second content!");
    const QString taskId = QString::fromStdString(task().taskId);
    MacCall(QStringLiteral(R"(["boxUpSigReload", "%1"])").arg(taskId).toUtf8());
    EXPECT_EQ(task().status, "1");
    ASSERT_TRUE(waitForStatus("5"));
    EXPECT_EQ(task().md5Id, md5);
    EXPECT_EQ(server.requestsTo(BoxDisk::kFastCheck).first().form.value("md5"),
              QString::fromStdString(md5).toUpper());
    EXPECT_EQ(disk.uploads().last().bytes, QByteArray("second content!"));
    EXPECT_EQ(controller->uploadModels().size(), 1u);

    MacCall(R"(["boxUpSigReload", "no-such-task"])");
    pumpFor(100);
    EXPECT_EQ(controller->uploadModels().size(), 1u);
}

TEST_F(UploadTest, KeyAddressMustBeHttp) {
    server.onAct(BoxDisk::kClientApi, "get_upload_key", [](const Request&) {
        return Response::json(R"({"result":1,"uploadkey":"k","upload_url":"file:///etc/passwd"})");
    });
    upload(makeFile("a.pdf", "abc"));
    ASSERT_TRUE(waitForStatus("6"));
    EXPECT_TRUE(server.requestsTo(BoxDisk::kFastCheck).isEmpty());
}

TEST_F(UploadTest, ThreeUploadsAtOnceTheRestQueued) {
    for (int i = 0; i < 4; ++i)
        makeFile(QStringLiteral("f%1.pdf").arg(i), QByteArray("file ") + QByteArray::number(i));
    fixture::Fault hold;
    hold.hold = true;
    server.setFault(BoxDisk::kUploadPath, hold);
    for (int i = 0; i < 4; ++i)
        upload(QString::fromStdString(files.file("f" + std::to_string(i) + ".pdf")));
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 3; }));
    pumpFor(300);
    EXPECT_EQ(server.heldCount(), 3);
    server.clearFaults();
    server.release();
    ASSERT_TRUE(waitFor([&] {
        for (const auto& t : controller->uploadModels())
            if (t.status != "5")
                return false;
        return controller->uploadModels().size() == 4;
    }));
    EXPECT_EQ(disk.uploads().size(), 4);
}

TEST_F(UploadTest, AControllerGoneMidUploadIsLeftAlone) {
    fixture::Fault hold;
    hold.hold = true;
    server.setFault(BoxDisk::kFastCheck, hold);
    upload(makeFile("late.pdf", "late bytes"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    controller.reset();
    server.clearFaults();
    server.release();
    pumpFor(300);
    // The task stays as it was stored; nothing ran for the dead controller.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].status, "1");
    EXPECT_TRUE(disk.uploads().isEmpty());
}
