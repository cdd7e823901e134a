// The older transfer-list forms: the upload search and the deletions by MD5
// id, tables over the task lists, and the move-into-itself refusal.
#include "tests/clouddisk/disk_test_support.h"

#include "clouddisk/transfer_tasks.h"

using namespace disk_test;
using namespace clouddisk;
using service::store::DiskDownloadModel;
using service::store::DiskUploadModel;

namespace {

DiskUploadModel uploadNamed(const char* name, const char* md5 = "", const char* id = "") {
    DiskUploadModel m;
    m.fileName = name;
    m.docType = "pdf";
    m.md5Id = md5;
    m.taskId = id[0] ? id : name;
    m.status = "5";
    return m;
}

QStringList namesIn(const QByteArray& json) {
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(json).object().value("file_list").toArray())
        out << v.toObject().value("fileName").toString();
    return out;
}

class TransferListTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        auto& db = service::store::SQLTool::sharedSQLTool();
        for (const auto& m : {uploadNamed("Plan", "M1", "t1"), uploadNamed("plan2", "M1", "t2"),
                              uploadNamed("notes", "M3", "t3")})
            db.insertDataWithUploadModel(m);
        controller->viewDidLoad();
    }
    QStringList uploadIds() const {
        QStringList out;
        for (const auto& m : controller->uploadModels())
            out << QString::fromStdString(m.taskId);
        return out;
    }
};

TEST_F(TransferListTest, ListFilterIsCaseSensitiveAndTheSearchIsNot) {
    MacCall(R"(["boxUpLoadList","plan","3","2","cbList"])");
    ASSERT_TRUE(waitForCall("cbList"));
    const PageCall list = lastCall("cbList");
    ASSERT_EQ(list.args.size(), 5);
    EXPECT_EQ(list.args.mid(1), (QStringList{"0", "plan", "2", "0"}));
    const QJsonObject listed = QJsonDocument::fromJson(list.args[0].toUtf8()).object();
    EXPECT_EQ(listed.value("file_count").toString(), "3");
    EXPECT_EQ(namesIn(list.args[0].toUtf8()), QStringList{"plan2.pdf"});

    controller->CppCallEx(QJsonValue("boxUpSearch"), QJsonValue("plan"), QJsonValue());
    ASSERT_TRUE(waitForCall("init_box_upload_list"));
    const PageCall search = lastCall("init_box_upload_list");
    ASSERT_EQ(search.args.size(), 2);
    EXPECT_EQ(search.args[1], "0");
    const QJsonObject found = QJsonDocument::fromJson(search.args[0].toUtf8()).object();
    EXPECT_EQ(found.value("task_name").toString(), "task_box_upload");
    EXPECT_EQ(found.value("file_count").toString(), "3");
    EXPECT_EQ(namesIn(search.args[0].toUtf8()), (QStringList{"Plan", "plan2"}));
    const QJsonObject first = found.value("file_list").toArray().first().toObject();
    EXPECT_EQ(first.keys(), (QStringList{"docType", "fileName", "filePath", "fileSize", "md5Id", "status", "type",
                                         "uploadTime"}));
}

TEST_F(TransferListTest, LegacyDeletionsTakeTheFirstMatchOnlyAndNeverAnEmptyKey) {
    controller->CppCallEx(QJsonValue("x"), QJsonValue("boxUpSigDel"), QJsonValue("M1"));
    EXPECT_EQ(uploadIds(), (QStringList{"t2", "t3"}));
    controller->CppCallEx(QJsonValue("boxUpMulDel"), QJsonValue("_a,M3_b,"), QJsonValue());
    EXPECT_EQ(uploadIds(), QStringList{"t2"});
    pumpFor(30);
    EXPECT_TRUE(calls.empty());  // no answer
    EXPECT_EQ(service::store::SQLTool::sharedSQLTool().searchUploadModels().size(), 1u);
}

TEST_F(TransferListTest, LegacyDownloadDeletionsNeverHitTasksWithoutIds) {
    DiskDownloadModel d;
    d.taskId = "d1";
    d.status = "5";
    service::store::SQLTool::sharedSQLTool().insertDataWithDownloadModel(d);
    VorlaDiskViewController fresh;
    fresh.viewDidLoad();
    fresh.CppCallEx(QJsonValue(""), QJsonValue("boxSigDownloadDel"), QJsonValue(""));
    fresh.CppCallEx(QJsonValue("boxMulDownloadDel"), QJsonValue("_,"), QJsonValue());
    EXPECT_EQ(fresh.downloadModels().size(), 1u);

    std::vector<DiskDownloadModel> list(3);
    list[0].md5Id = "A";
    list[0].mId = "9";
    list[1].md5Id = "A";
    list[1].mId = "9";
    EXPECT_EQ(downloadIndexWithIds(list, "9", "A"), 0u);
    EXPECT_EQ(downloadIndexWithIds(list, "", ""), std::nullopt);
    EXPECT_EQ(downloadIdsOfList("A_x_9,B"), (std::vector<std::pair<QString, QString>>{{"A", "9"}, {"B", "B"}}));
}

TEST(MoveIntoItself, TargetAmongTheMovedIds) {
    EXPECT_TRUE(movesIntoItself("12", "5,12"));
    EXPECT_TRUE(movesIntoItself("12", "12"));
    EXPECT_FALSE(movesIntoItself("12", "112,5"));
    EXPECT_FALSE(movesIntoItself("", "5,"));
}

TEST_F(TransferListTest, AMoveIntoAMovedFolderIsRefusedBeforeSendingAndServiceRefusalsAlert) {
    MacCall(R"(["copyFileOption","0","12","5,12","cbCopy"])");
    pumpFor(30);
    EXPECT_EQ(alerts, QStringList{kMoveIntoItself});
    EXPECT_TRUE(boxRequests("get_move_confirm").isEmpty());

    // The service refuses a move into a subfolder of a moved one.
    alerts.clear();
    server.onAct(fixture::BoxDisk::kBoxApi, "get_move_confirm", [](const fixture::Request&) {
        return fixture::Response::json(R"({"result":"1","message":"不能移动到子文件夹"})");
    });
    MacCall(R"(["copyFileOption","0","13","5","cbCopy"])");
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{"不能移动到子文件夹"});
    // A copy into the same folder is the service's to judge.
    MacCall(R"(["copyFileOption","1","12","12","cbCopy"])");
    ASSERT_TRUE(waitFor([&] { return boxRequests("get_copy_confirm").size() == 1; }));
}

}  // namespace
