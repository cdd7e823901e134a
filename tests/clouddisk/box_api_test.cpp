// Box API: what each command sends, how the replies are answered, and what
// happens when a reply is bad or the request fails.
#include "tests/clouddisk/disk_test_support.h"

#include "platform/paths.h"
#include "platform/property_list.h"

#include <QJsonArray>

using namespace disk_test;
using namespace clouddisk;
using fixture::BoxDisk;
using fixture::Request;
using fixture::Response;

namespace {

// The initializer runs before main, which registers the environment in time for the test run.
// GoogleTest owns the object; the constant exists only to make the call happen.
const auto* const kDatabase = ::testing::AddGlobalTestEnvironment(new ProcessDatabase);

// Text that is not JSON, or is JSON but not an object, gives an empty object. A later value() is
// then undefined and the comparison fails instead of crashing.
QJsonObject object(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Keeps the order of the "info" array, so callers can check sorting as well as content. A missing
// or mistyped "info" gives an empty list.
QStringList listedNames(const QString& json) {
    QStringList names;
    for (const QJsonValue& item : object(json).value("info").toArray())
        names << item.toObject().value("name").toString();
    return names;
}

class BoxApiTest : public DiskTest {};

}  // namespace

// The folder "b" comes first although its 100 is the lowest value; then c.pdf with 300 precedes
// a.pdf with 200. The item stored under another token must not appear.
TEST_F(BoxApiTest, ListingIsSortedAndAnsweredWithTheRequestsValues) {
    disk.addItem(kToken, {0, "c.pdf", 2, 0, 300, 5});
    disk.addItem(kToken, {0, "b", 1, 0, 100, 0});
    disk.addItem(kToken, {0, "a.pdf", 2, 0, 200, 7});
    disk.addItem("someone-else", {0, "z.pdf", 2, 0, 200, 7});
    // Numbers and strings are mixed on purpose: the page gets 0 and 1 back as the strings "0" and
    // "1". The flag "yes" comes back as "0", and no isSynRemote is sent for it.
    MacCall(R"(["LoadDocsByID", 0, "2", 1, "yes", "L7", "showList"])");
    ASSERT_TRUE(waitForCall("showList"));
    const PageCall call = lastCall("showList");
    // An assertion that stops the test, because args[0] is read next.
    ASSERT_EQ(call.args.size(), 6);
    EXPECT_EQ(listedNames(call.args[0]), (QStringList{"b", "c.pdf", "a.pdf"}));
    EXPECT_EQ(call.args.mid(1), (QStringList{"0", "2", "1", "0", "L7"}));

    // The encoded form: "vorlapod" is all that travels besides "client".
    const Request r = boxRequests("get_list").last();
    EXPECT_EQ(r.query.keys(), (QStringList{"client", "vorlapod"}));
    EXPECT_EQ(r.vorlapod.value("token"), kToken);
    EXPECT_EQ(r.vorlapod.value("id"), "0");
    EXPECT_FALSE(r.vorlapod.contains("isSynRemote"));
    EXPECT_EQ(controller->currentParentID, "0");
    EXPECT_EQ(controller->asyncLoadListId, "L7");
    EXPECT_EQ(controller->allModel().infos.size(), 3);
}

TEST_F(BoxApiTest, CrossingListingsKeepTheLastArrived) {
    // Echoes the requested id as the parent, and holds back the reply for folder 1 by 400 ms. The
    // second command's reply therefore arrives first.
    server.onAct(BoxDisk::kBoxApi, "get_list", [](const Request& r) {
        const QString id = r.param("id");
        Response answer = Response::codec(R"({"parent_id":")" + id.toUtf8() + R"(","info":[{"id":)" + id.toUtf8() + "}]}");
        answer.delayMs = id == "1" ? 400 : 0;
        return answer;
    });
    MacCall(R"(["LoadDocsByID", "1", "0", "1", "", "slow", "show"])");
    MacCall(R"(["LoadDocsByID", "2", "0", "1", "", "fast", "show"])");
    ASSERT_TRUE(waitForCall("show", 2));
    // Answers reach the page in order of arrival, each with the load id of its own request, so the
    // page can tell which listing it got.
    EXPECT_EQ(callsOf("show")[0].args[5], "fast");
    EXPECT_EQ(callsOf("show")[1].args[5], "slow");
    // The model is replaced by whichever reply arrives last, here the slow one for folder 1. The
    // parent id is set when the command is issued, so the two may differ while requests cross.
    EXPECT_EQ(textOfListingValue(controller->allModel().parent_id), "1");
    // The current parameters are those of the last command.
    EXPECT_EQ(controller->currentParentID, "2");
}

TEST_F(BoxApiTest, BadListingRepliesAnswerAnEmptyListing) {
    // In order: text that does not decode, decoded text that is not JSON, an array instead of an
    // object, an "info" that is a string, and bytes that are not valid UTF-8.
    const QList<Response> replies{Response::text("not the codec at all!"), Response::codec("not json"),
                                  Response::codec("[1,2]"), Response::codec(R"({"info":"x"})"),
                                  Response::text("\xff\xfe")};
    for (const Response& reply : replies) {
        // The reply is captured by value because the server keeps the handler beyond this call,
        // while the loop variable is only a reference.
        server.onAct(BoxDisk::kBoxApi, "get_list", [reply](const Request&) { return reply; });
        // The count of earlier answers is needed because every round uses the same callback name;
        // without it the wait would be satisfied by the previous round.
        const std::size_t before = callsOf("show").size();
        MacCall(R"(["LoadDocsByID", "0", "0", "1", "", "x", "show"])");
        ASSERT_TRUE(waitForCall("show", before + 1)) << reply.body.toStdString();
        const QJsonObject answered = object(lastCall("show").args[0]);
        EXPECT_EQ(answered, (QJsonObject{{"info", QJsonArray()}})) << reply.body.toStdString();
    }
    // A malformed listing is answered quietly with an empty one; an alert is not part of that
    // path.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(BoxApiTest, FoldersAreMadeAndRenamedUnderTheirDecodedNames) {
    // "%20" decodes to a space and "%E4%B8%AD" to the single character 中, so the folder is stored
    // as "My Folder中". The page gets the decoded name back with the id and creation time the disk
    // assigned.
    MacCall(R"(["createFolderForRemote", "My%20Folder%E4%B8%AD", "0", "made"])");
    ASSERT_TRUE(waitForCall("made"));
    const auto items = disk.items(kToken);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name, "My Folder中");
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(lastCall("made").args,
              (QStringList{"My Folder中", QString::number(items[0].id), QString::number(items[0].createTime)}));

    const QString id = QString::number(items[0].id);
    // Decodes to an apostrophe and a backslash, the two characters that would break a quoted
    // script argument if they were not escaped on the way back to the page.
    MacCall(QStringLiteral(R"(["renameFileForRemote", "it%27s%5C", "%1", "renamed"])").arg(id).toUtf8());
    ASSERT_TRUE(waitForCall("renamed"));
    // Result first, the request's id and name, then p_code and time.
    EXPECT_EQ(lastCall("renamed").args, (QStringList{"0", id, "it's\\", "", "1700000999"}));
    EXPECT_EQ(disk.items(kToken)[0].name, "it's\\");
    EXPECT_EQ(boxRequests("update_box").last().vorlapod.value("type"), "1");
}

TEST_F(BoxApiTest, NamesTheRequestCannotCarrySendNothing) {
    // "%26" decodes to "&", which separates parameters, so the check has to look at the decoded
    // name. "%C3" is the first byte of a two-byte UTF-8 character with the second missing.
    // "1&id=2" would add a second id parameter.
    for (const char* command : {R"(["createFolderForRemote", "a%26b", "0", "made"])",
                                R"(["renameFileForRemote", "a&b", "5", "renamed"])",
                                R"(["createFolderForRemote", "a%C3", "0", "made"])",
                                R"(["deleteFile", "1&id=2", "gone"])"})
        MacCall(command);
    // Nothing is expected to arrive, so there is no event to wait for; the pause gives a wrongly
    // sent request time to reach the server.
    pumpFor(300);
    // One alert per command, in the order the commands were given.
    EXPECT_EQ(alerts, (QStringList{kNameWithAmpersand, kNameWithAmpersand, kNameNotUtf8, kNameWithAmpersand}));
    EXPECT_TRUE(boxRequests().isEmpty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(BoxApiTest, MessageRepliesAnswerOnTextZeroAndShowTheMessageOtherwise) {
    disk.addItem(kToken, {41, "a.pdf", 2});
    disk.addItem(kToken, {42, "b.pdf", 2});
    MacCall(R"(["deleteFile", "41", "deleted"])");
    ASSERT_TRUE(waitForCall("deleted"));
    // The page gets the id it asked about, then the result, then the server's message.
    EXPECT_EQ(lastCall("deleted").args, (QStringList{"41", "0", "已删除"}));

    // Success without a callback: the message in an alert.
    MacCall(R"(["deleteFile", "42", ""])");
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 1; }));
    EXPECT_EQ(alerts[0], "已删除");

    MacCall(R"(["recoverFile", "41,42", "back"])");
    ASSERT_TRUE(waitForCall("back"));
    EXPECT_EQ(lastCall("back").args, (QStringList{"41,42", "0", "已还原"}));
    MacCall(R"(["DeleteRecycleFile", "9", "purged"])");
    ASSERT_TRUE(waitForCall("purged"));
    // The second value separates the two recycle commands: "0" for the named files here, "1" below
    // for clearing the whole bin, which has no ids to return. Result and message follow.
    EXPECT_EQ(lastCall("purged").args, (QStringList{"9", "0", "0", "已彻底删除"}));
    MacCall(R"(["ClearRecycle", "cleared"])");
    ASSERT_TRUE(waitForCall("cleared"));
    EXPECT_EQ(lastCall("cleared").args, (QStringList{"", "1", "0", "回收站已清空"}));

    // A number 0 is no success; neither is anything but a JSON object.
    server.onAct(BoxDisk::kBoxApi, "delete_box", [](const Request&) {
        return Response::json(R"({"result":0,"message":"数字零"})");
    });
    MacCall(R"(["deleteFile", "41", "deleted"])");
    // The handler now sends the number 0 instead of the text "0", so the message goes to an alert
    // and the page callback is not run.
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts[1], "数字零");
    server.onAct(BoxDisk::kBoxApi, "delete_box", [](const Request&) { return Response::json(R"(["result","0"])"); });
    MacCall(R"(["deleteFile", "41", "deleted"])");
    // An array reply yields neither a callback nor an alert, so the test can only wait a while.
    // The one "deleted" call counted next is the first of this test.
    pumpFor(300);
    EXPECT_EQ(callsOf("deleted").size(), 1u);
}

TEST_F(BoxApiTest, CapacityAnswersOnlyOnSuccess) {
    disk.setCapacity(kToken, 300, 1000);
    MacCall(R"(["getCapacity", "cap"])");
    ASSERT_TRUE(waitForCall("cap"));
    EXPECT_EQ(lastCall("cap").args, (QStringList{"300", "1000"}));

    int done = 0;
    // The sizes are present but the result is "1", which shows that the result decides and not the
    // presence of the values.
    server.onAct(BoxDisk::kBoxApi, "get_disk_capacity",
                 [](const Request&) { return Response::json(R"({"result":"1","countSize":"1","totalSize":"2"})"); });
    controller->getCapacityWithCallBackMethod("cap", [&](const QString&, const QString&) { ++done; });
    ASSERT_TRUE(server.waitForRequests(server.requestCount() + 0));
    // Leaves time for the reply to be handled, since success here means that nothing happens: no
    // C++ callback, no second page call and no alert.
    pumpFor(300);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(callsOf("cap").size(), 1u);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(BoxApiTest, CodecRepliesGoToThePageAsText) {
    disk.addItem(kToken, {7, "plan.pdf", 2});
    disk.addItem(kToken, {8, "F", 1});
    MacCall(R"(["searchList", "plan", "hits"])");
    MacCall(R"(["displayBuyDoc", 3, "bought"])");
    MacCall(R"(["getRecycleData", "4", "bin"])");
    MacCall(R"(["getFloderListById", "0", "tree"])");
    // The four requests are under way together and may finish in any order, so each is awaited by
    // its own callback name.
    ASSERT_TRUE(waitForCall("hits") && waitForCall("bought") && waitForCall("bin") && waitForCall("tree"));
    EXPECT_EQ(listedNames(lastCall("hits").args[0]), QStringList{"plan.pdf"});
    // The page number was passed as the number 3 and returns as the string "3", both as an
    // argument and inside the reply.
    EXPECT_EQ(lastCall("bought").args[1], "3");
    EXPECT_EQ(object(lastCall("bought").args[0]).value("page"), QJsonValue("3"));
    EXPECT_EQ(lastCall("bin").args.size(), 1);
    // The folder tree goes to the picker page, its call ended with ";".
    EXPECT_TRUE(lastCall("tree").picker);
    // Only the folder is listed; plan.pdf sits beside it in the root but is a file.
    EXPECT_EQ(listedNames(lastCall("tree").args[0]), QStringList{"F"});
    EXPECT_TRUE(scripts.filter("tree(").first().endsWith(");"));

    // The search goes in the plain form; the recycle bin's sort code stays home.
    const Request search = boxRequests("search_box").last();
    EXPECT_EQ(search.query.value("keyword"), "plan");
    EXPECT_EQ(search.query.value("token"), kToken);
    EXPECT_FALSE(search.query.contains("vorlapod"));
    EXPECT_EQ(boxRequests("get_recycle").last().vorlapod.keys(), (QStringList{"act", "token"}));
}

TEST_F(BoxApiTest, CopyFlagExactlyOneCopies) {
    // "2" and "01" are here to show that the flag is compared as text: read as a number, "01"
    // would equal 1 and copy.
    for (const char* flag : {"1", "0", "2", "", "01"}) {
        MacCall(QStringLiteral(R"(["copyFileOption", "%1", "5", "1,2", "moved"])").arg(flag).toUtf8());
    }
    ASSERT_TRUE(waitForCall("moved", 5));
    QStringList acts;
    for (const Request& r : boxRequests())
        acts << r.act();
    // The five requests may reach the server in any order, so the acts are sorted before
    // comparing: one copy and four moves.
    acts.sort();
    EXPECT_EQ(acts, (QStringList{"get_copy_confirm", "get_move_confirm", "get_move_confirm", "get_move_confirm",
                                 "get_move_confirm"}));
    // Whichever request came last will do, because all five carry the same ids and target.
    const Request r = boxRequests().last();
    EXPECT_EQ(r.query.value("idList"), "1,2");
    EXPECT_EQ(r.query.value("target_id"), "5");
    EXPECT_TRUE(lastCall("moved").picker);
    EXPECT_EQ(lastCall("moved").args, (QStringList{"0", "完成"}));
}

TEST_F(BoxApiTest, FailedRequestsAlertDomainAndCodeAndAnswerNothing) {
    server.setFault(BoxDisk::kBoxApi, fixture::Fault{503});
    MacCall(R"(["LoadDocsByID", "0", "0", "1", "", "x", "show"])");
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    // An HTTP error is shown as its domain and code, "http" and 503. Comparing the whole list also
    // proves there was just one alert.
    EXPECT_EQ(alerts, QStringList{"http 503"});
    server.clearFaults();
    fixture::Fault drop;
    // The connection is closed before a reply, which is a transport error and not an HTTP status.
    // Only the "network " prefix is checked, so the test does not depend on the exact code.
    drop.closeBeforeReply = true;
    server.setFault(BoxDisk::kBoxApi, drop);
    MacCall(R"(["deleteFile", "1", "gone"])");
    ASSERT_TRUE(waitFor([&] { return alerts.size() == 2; }));
    EXPECT_TRUE(alerts[1].startsWith("network ")) << alerts[1].toStdString();
    // Neither failed command may run its page callback, so the page never takes a failure for an
    // empty result.
    EXPECT_TRUE(calls.empty());
}

TEST_F(BoxApiTest, BaseParamsAndTheUnansweredCommands) {
    // The first base parameter is derived from this path: the folder that holds default.html.
    controller->loadWithUrlStr("/opt/reader/VorlaDisk.bundle/default.html");
    MacCall(R"(["baseParams"])");
    ASSERT_TRUE(waitForCall("setBaseParams"));
    EXPECT_EQ(lastCall("setBaseParams").args,
              (QStringList{"/opt/reader/VorlaDisk.bundle", kToken, server.httpUrl()}));
    platform::UserDefaults::standard().removeValue("USER_CONFIG_TOKEN_ID");
    MacCall(R"(["baseParams"])");
    ASSERT_TRUE(waitForCall("setBaseParams", 2));
    // A missing token is sent as an empty string, so the page still gets all three arguments in
    // their places.
    EXPECT_EQ(lastCall("setBaseParams").args[1], "");

    // Answers run after the command has returned, never inside it.
    const auto before = scripts.size();
    MacCall(R"(["baseParams"])");
    // Compared with no event-loop turn in between, so an answer run inside the command would raise
    // the count.
    EXPECT_EQ(scripts.size(), before);

    QStringList clicks;
    controller->clickBlock = [&](const QString& w) { clicks << w; };
    MacCall(R"(["config", "upd"])");
    MacCall(R"(["config", "box"])");
    MacCall(R"(["config"])");
    // Of the three config commands only "upd" reaches clickBlock; "box" and the form without an
    // argument are ignored.
    EXPECT_EQ(clicks, QStringList{"upd"});
    // The three-value entry point reaches the same commands. This adds the second click, and the
    // number 77 given to saveCurrID is stored as text.
    controller->CppCallEx(QJsonValue("config"), QJsonValue("upd"), QJsonValue());
    controller->CppCallEx(QJsonValue("saveCurrID"), QJsonValue(77), QJsonValue());
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(controller->currentParentID, "77");
}

TEST_F(BoxApiTest, DeletingTransferTasksAnswersPerRemovedTask) {
    auto& db = service::store::SQLTool::sharedSQLTool();
    // Only T2 is stored; the command below also names T1, which does not exist.
    service::store::DiskUploadModel kept;
    kept.taskId = "T2";
    kept.fileName = "b";
    kept.docType = "pdf";
    db.insertDataWithUploadModel(kept);
    service::store::DiskDownloadModel down;
    down.taskId = "D1";
    db.insertDataWithDownloadModel(down);
    // Loads the stored tasks into the controller's lists, so the inserts have to come first.
    controller->viewDidLoad();
    ASSERT_EQ(controller->uploadModels().size(), 1u);
    MacCall(R"(["deleteMultiUploadList", "T1,T2", "removed"])");
    MacCall(R"(["deleteMultiDownloadList", "D1", ""])");
    ASSERT_TRUE(waitForCall("removed"));
    // Time for a second answer to show up. T1 was not removed and must not be answered, and the
    // download command has an empty callback.
    pumpFor(100);
    EXPECT_EQ(callsOf("removed").size(), 1u);
    EXPECT_EQ(lastCall("removed").args, (QStringList{"0", "T2"}));
    // A deletion has to reach both the controller's lists and the database, otherwise the tasks
    // would return at the next load.
    EXPECT_TRUE(controller->uploadModels().empty());
    EXPECT_TRUE(controller->downloadModels().empty());
    EXPECT_TRUE(db.searchUploadModels().empty());
    EXPECT_TRUE(db.searchDownloadModels().empty());
}

TEST_F(BoxApiTest, ReadingHistoryHonoursTheKeepSetting) {
    auto& db = service::store::SQLTool::sharedSQLTool();
    // The creation times run from 1000 to 1024, so C24 is the newest. The apostrophe in each name
    // checks that it survives both the database and the script call.
    for (int i = 0; i < 25; ++i) {
        service::store::HistoryFileModel r;
        r.fileId = "C" + std::to_string(i);
        r.type = "web";
        r.fileName = "d'oc" + std::to_string(i);
        r.createTime = std::to_string(1000 + i);
        db.insertDataWithHistoryFileModel(r);
    }
    MacCall(R"(["recentRead"])");
    ASSERT_TRUE(waitForCall("init_history_data"));
    QJsonObject sent = object(lastCall("init_history_data").args[0]);
    // At most 18 entries are sent, newest first: C24 at index 0 down to C7 at index 17, since 24 -
    // 17 = 7. The count is sent as text.
    EXPECT_EQ(sent.value("file_count"), QJsonValue("18"));
    EXPECT_EQ(sent.value("file_list").toArray().at(0).toObject().value("id"), QJsonValue("C24"));
    EXPECT_EQ(sent.value("file_list").toArray().at(17).toObject().value("id"), QJsonValue("C7"));

    // With the keep setting at "NO", the answer is an empty list and a count of "0", although 25
    // records were stored.
    platform::writePlistDictionary(platform::cachePath("setupInfo.plist"),
                                   platform::PlistDict{{"ombrelux-default-keephistory", platform::PlistValue("NO")}});
    MacCall(R"(["recentRead"])");
    ASSERT_TRUE(waitForCall("init_history_data", 2));
    sent = object(lastCall("init_history_data").args[0]);
    EXPECT_EQ(sent.value("file_count"), QJsonValue("0"));
    EXPECT_TRUE(sent.value("file_list").toArray().isEmpty());
}

TEST_F(BoxApiTest, TransferListsAndTheOlderListForms) {
    auto& db = service::store::SQLTool::sharedSQLTool();
    // "Plan" and "plan2" differ in letter case, which separates the two searches below, and they
    // share a digest, which the deletion by digest needs.
    const char* names[] = {"Plan", "plan2", "notes"};
    const char* digests[] = {"same", "same", "other"};
    for (int i = 0; i < 3; ++i) {
        service::store::DiskUploadModel m;
        m.taskId = "U" + std::to_string(i);
        m.fileName = names[i];
        m.docType = "pdf";
        m.md5Id = digests[i];
        m.status = "5";
        db.insertDataWithUploadModel(m);
    }
    controller->viewDidLoad();

    // The list filter minds letter case; the count is of all tasks.
    MacCall(R"(["boxUpLoadList", "plan", "0", "2", "uploads"])");
    ASSERT_TRUE(waitForCall("uploads"));
    PageCall call = lastCall("uploads");
    EXPECT_EQ(call.args.mid(1), (QStringList{"0", "plan", "2", "0"}));
    QJsonObject list = object(call.args[0]);
    // The count covers all three tasks while the list holds only plan2: "Plan" does not match the
    // lower-case filter. The shown name is the file name joined with its type.
    EXPECT_EQ(list.value("file_count"), QJsonValue("3"));
    ASSERT_EQ(list.value("file_list").toArray().size(), 1);
    EXPECT_EQ(list.value("file_list").toArray()[0].toObject().value("fileName"), QJsonValue("plan2.pdf"));
    MacCall(R"(["boxUpLoadList", "", "0", "1", ""])");  // no callback, no answer

    // The older search ignores letter case.
    controller->CppCallEx(QJsonValue("boxUpSearch"), QJsonValue("plan"), QJsonValue());
    ASSERT_TRUE(waitForCall("init_box_upload_list"));
    call = lastCall("init_box_upload_list");
    EXPECT_EQ(call.args[1], "0");
    list = object(call.args[0]);
    EXPECT_EQ(list.value("task_name"), QJsonValue("task_box_upload"));
    // Both "Plan" and "plan2" match here.
    EXPECT_EQ(list.value("file_list").toArray().size(), 2);

    // A digest two tasks share removes only the first of them.
    controller->CppCallEx(QJsonValue("any"), QJsonValue("boxUpSigDel"), QJsonValue("same"));
    // In this call the command name is the second value and the digest the third. Of the two tasks
    // with the digest "same" U0 goes, which leaves U1 and U2.
    ASSERT_EQ(controller->uploadModels().size(), 2u);
    EXPECT_EQ(controller->uploadModels()[0].taskId, "U1");
    EXPECT_EQ(db.searchUploadModels().size(), 2u);
    // Each entry is a digest followed by an underscore and a number. The two entries remove U1 and
    // U2, so both the list and the database end up empty.
    controller->CppCallEx(QJsonValue("boxUpMulDel"), QJsonValue("same_1,other_2"), QJsonValue());
    EXPECT_TRUE(controller->uploadModels().empty());
    EXPECT_TRUE(db.searchUploadModels().empty());
    // Lets a stray answer from the command without a callback arrive before the calls are counted.
    pumpFor(100);
    EXPECT_EQ(callsOf("uploads").size(), 1u);
}
