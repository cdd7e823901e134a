// The command table: which row applies, which positions it reads and how
// the values become texts; the older entry's words and deletions.
#include "clouddisk/disk_commands.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace clouddisk;
using K = DiskCommand::Kind;

namespace {

QJsonArray js(const char* json) {
    return QJsonDocument::fromJson(json).array();
}

DiskCommand cmd(K kind, QStringList args, QString cb = {}) {
    return DiskCommand{kind, std::move(args), std::move(cb), {}};
}

}  // namespace

TEST(DiskCommands, Table) {
    struct Case {
        const char* array;
        std::optional<DiskCommand> expected;
    };
    const Case cases[] = {
        {"[]", std::nullopt},
        {"[5]", std::nullopt},
        {R"(["noSuchWord", 1, 2, 3])", std::nullopt},
        {R"(["config", "upd"])", cmd(K::Config, {"upd"})},
        {R"(["config", "box"])", std::nullopt},
        {R"(["config"])", std::nullopt},
        {R"(["baseParams"])", cmd(K::BaseParams, {})},
        // LoadDocsByID needs seven; empty sort code and page read "0".
        {R"(["LoadDocsByID", "0", "1", "2", "x", "id"])", std::nullopt},
        {R"(["LoadDocsByID", 12, null, null, "x", "id", "show"])", cmd(K::LoadDocsByID, {"12", "0", "0", "x", "id"}, "show")},
        {R"(["LoadDocsByID", "12", "", "", "x", 7, "show"])", cmd(K::LoadDocsByID, {"12", "0", "0", "x", "7"}, "show")},
        {R"(["LoadDocsByID", "12", 2, 5, "x", "id", "show"])", cmd(K::LoadDocsByID, {"12", "2", "5", "x", "id"}, "show")},
        {R"(["LoadDocsByID", "12", 2, 5.5, "x", "id", "show"])", cmd(K::LoadDocsByID, {"12", "2", "5.5", "x", "id"}, "show")},
        {R"(["LoadDocsByID", true, 2, 5, "x", "id", "show"])", std::nullopt},  // a folder id that is no text
        {R"(["deleteFile", "1,2", "done"])", cmd(K::DeleteFile, {"1,2"}, "done")},
        {R"(["deleteFile", "1,2", null])", cmd(K::DeleteFile, {"1,2"})},
        {R"(["deleteFile", "1,2"])", std::nullopt},
        {R"(["getCapacity", "cap"])", cmd(K::GetCapacity, {}, "cap")},
        {R"(["createFolderForRemote", "a%20b%E4%B8%AD", "0", "made"])", cmd(K::CreateFolder, {"a b中", "0"}, "made")},
        {R"(["createFolderForRemote", "a%FFb", "0", "made"])", DiskCommand{K::Refused, {}, {}, kNameNotUtf8}},
        {R"(["createFolderForRemote", "a%26b", "0", "made"])", DiskCommand{K::Refused, {}, {}, kNameWithAmpersand}},
        {R"(["renameFileForRemote", "new%27name", 99, "renamed"])", cmd(K::Rename, {"new'name", "99"}, "renamed")},
        {R"(["renameFileForRemote", "a&b", 99, "renamed"])", DiskCommand{K::Refused, {}, {}, kNameWithAmpersand}},
        {R"(["boxSetting"])", cmd(K::BoxSetting, {})},
        {R"(["displayBuyDoc", 2, "bought"])", cmd(K::DisplayBuyDoc, {"2"}, "bought")},
        {R"(["getRecycleData", "0", "bin"])", cmd(K::GetRecycleData, {"0"}, "bin")},
        {R"(["boxDownLoadList", "", "0", 1, "list"])", cmd(K::DownloadList, {"", "0", "1"}, "list")},
        {R"(["boxUpLoadList", "plan", "0", 1, "list"])", cmd(K::UploadList, {"plan", "0", "1"}, "list")},
        {R"(["boxUpload", 0])", cmd(K::Upload, {"0"})},
        {R"(["boxUpload"])", std::nullopt},
        {R"(["getFloderListById", "0", "tree"])", cmd(K::FolderList, {"0"}, "tree")},
        {R"(["deleteMultiUploadList", "a,b", "gone"])", cmd(K::DeleteUploadTasks, {"a,b"}, "gone")},
        {R"(["deleteMultiDownloadList", "a", ""])", cmd(K::DeleteDownloadTasks, {"a"})},
        {R"(["DeleteRecycleFile", "1", "cb"])", cmd(K::DeleteRecycleFile, {"1"}, "cb")},
        {R"(["recoverFile", "1", "cb"])", cmd(K::RecoverFile, {"1"}, "cb")},
        {R"(["ClearRecycle", "cb"])", cmd(K::ClearRecycle, {}, "cb")},
        // Position 1 is never read.
        {R"(["boxDownload", {"any":1}, "CODE", "a.pdf"])", cmd(K::Download, {"CODE", "a.pdf"})},
        {R"(["boxDownload", "x", "CODE"])", std::nullopt},
        {R"(["searchList", "key", "hits"])", cmd(K::SearchList, {"key"}, "hits")},
        {R"(["copyFileOption", "1", "5", "1,2", "done"])", cmd(K::CopyFileOption, {"1", "5", "1,2"}, "done")},
        {R"(["closeCopyFileWindow"])", cmd(K::CloseCopyWindow, {})},
        {R"(["openFileByPcode", "C", "a.xdf", 1])", cmd(K::OpenFileByPcode, {"C", "a.xdf", "1"})},
        {R"(["openLocalFile", "T"])", cmd(K::OpenLocalFile, {"T"})},
        {R"(["openLoaclFileDir", "T"])", cmd(K::OpenLocalFileDir, {"T"})},
        {R"(["boxUpSigReload", "T"])", cmd(K::UploadAgain, {"T"})},
        {R"(["recentRead"])", cmd(K::RecentRead, {})},
        {R"(["open"])", std::nullopt},
        {R"(["clearHisDoc"])", std::nullopt},
        {R"(["delAllDisplay"])", std::nullopt},
        {R"(["windows_copy", "1,2", 1])", cmd(K::WindowsCopy, {"1,2", "1"})},
        {R"(["windows_copy", "1,2"])", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = dispatchMacCall(js(c.array));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.array;
        if (got) {
            EXPECT_EQ(got->kind, c.expected->kind) << c.array;
            EXPECT_EQ(got->args, c.expected->args) << c.array;
            EXPECT_EQ(got->callback, c.expected->callback) << c.array;
            EXPECT_EQ(got->refusal, QString::fromUtf8(c.expected->refusal.toUtf8())) << c.array;
        }
    }
}

TEST(DiskCommands, NumbersAreDecimalTexts) {
    EXPECT_EQ(commandText(QJsonValue(5.0)), QString("5"));
    EXPECT_EQ(commandText(QJsonValue(-3.0)), QString("-3"));
    EXPECT_EQ(commandText(QJsonValue(0.25)), QString("0.25"));
    EXPECT_EQ(commandText(QJsonValue(qint64(1234567890123456789))), QString("1234567890123456789"));
    EXPECT_EQ(commandText(QJsonValue("5.0")), QString("5.0"));
    EXPECT_FALSE(commandText(QJsonValue(true)));
    EXPECT_FALSE(commandText(QJsonValue(QJsonValue::Null)));
}

TEST(DiskCommands, OlderEntry) {
    const QJsonValue none(QJsonValue::Null);
    // The page's array, undefined elements (null over the bridge) as "".
    LegacyCall call = dispatchCppCallEx("jscall_cloud_disk", js(R"(["deleteFile", null, "cb"])"), none);
    ASSERT_TRUE(call.macCall);
    EXPECT_EQ(*call.macCall, js(R"(["deleteFile", "", "cb"])"));
    EXPECT_TRUE(call.commands.empty());
    EXPECT_FALSE(dispatchCppCallEx("jscall_cloud_disk", QJsonArray(), none).macCall);
    // Absent second value: falls through to the word list (nothing matches).
    call = dispatchCppCallEx("jscall_cloud_disk", none, none);
    EXPECT_FALSE(call.macCall);
    EXPECT_TRUE(call.commands.empty());

    struct Case {
        QJsonValue first, second, third;
        std::vector<DiskCommand> expected;
    };
    const Case cases[] = {
        {"config", "upd", none, {cmd(K::Config, {"upd"})}},
        {"config", "", none, {}},
        {"openurl", "http://a", none, {cmd(K::OpenUrl, {"http://a"})}},
        {"copy", "text", none, {cmd(K::Copy, {"text"})}},
        {"hisdisplay", "x", none, {}},
        {"saveCurrID", 42, none, {cmd(K::SaveCurrentParentID, {"42"})}},
        {"boxUpSearch", "plan", none, {cmd(K::SearchUploads, {"plan"})}},
        {"any", "boxUpSigDel", "MD5", {cmd(K::DeleteUploadByMd5, {"MD5"})}},
        {"any", "boxUpSigDel", none, {}},
        {"boxUpMulDel", "a_1,b_2", none, {cmd(K::DeleteUploadsByMd5List, {"a_1,b_2"})}},
        {"M", "boxSigDownloadDel", "MD5", {cmd(K::DeleteDownloadByIds, {"M", "MD5"})}},
        {"boxMulDownloadDel", "a_1", none, {cmd(K::DeleteDownloadsByIdList, {"a_1"})}},
        // A word and a deletion in one call: both run.
        {"copy", "boxUpSigDel", "MD5", {cmd(K::Copy, {"boxUpSigDel"}), cmd(K::DeleteUploadByMd5, {"MD5"})}},
    };
    for (const Case& c : cases) {
        const LegacyCall got = dispatchCppCallEx(c.first, c.second, c.third);
        EXPECT_FALSE(got.macCall);
        EXPECT_EQ(got.commands, c.expected) << c.first.toString().toStdString() << " " << c.second.toString().toStdString();
    }
}
