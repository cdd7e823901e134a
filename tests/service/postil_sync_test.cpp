// Annotation reports and questions against the loopback fixture server,
// through the real store and annotation file.
#include "service/postil_sync.h"

#include "engine/annotation-file/ini_parser_tool.h"
#include "service/http_tool.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using annotation_file::INIParserTool;
using annotation_file::INISectionModel;
using annotation_file::ManagerPtr;
using annotation_file::RecordPtr;

const QByteArray kClientApi = "/api/client_api2.php";
const QString kToken = QStringLiteral("t&k=n+1 /?");

RecordPtr highlight(const std::string& maxrect = "1 2 3 4") {
    return INISectionModel::initContentWithDic({{"type", "highlight"},
                                                {"page", "2"},
                                                {"rect", maxrect},
                                                {"maxrect", maxrect},
                                                {"postiltext", "a&b=c \"q\"\n中"}});
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PostilSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().setTransferTimeout(3000);
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        sync = std::make_shared<service::PostilSync>([] { return kToken; }, 3000);
        INIParserTool::setReporter(sync);
    }
    void TearDown() override {
        INIParserTool::setReporter(nullptr);
        service::HttpTool::sharedInstance().setTransferTimeout(service::HttpTool::kDefaultTimeoutMs);
    }

    ManagerPtr load(const std::string& number, const std::string& kind = "web") {
        return INIParserTool::loadFileWithFileNumber(number, root.str(), kind);
    }
    // Waits until every report has its answer (or its failure).
    void settle() {
        EXPECT_TRUE(service_test::waitFor([&] { return sync->pendingReports() == 0; }, 8000));
        for (int i = 0; i < 5; ++i)
            service_test::pumpEvents();
    }

    service_test::IsolatedHome home;
    fixture::FixtureServer server;
    test_support::TempDir root;
    std::shared_ptr<service::PostilSync> sync;
};

}  // namespace

TEST_F(PostilSyncTest, AddAndDeleteSendTheRecordAsItWasAtTheCall) {
    server.on("POST", kClientApi, [](const fixture::Request&) { return fixture::Response::json(R"({"result":0})"); });
    ManagerPtr m = load("123");
    RecordPtr r = highlight();
    const std::string firstId = r->value("id");
    INIParserTool::addSection(r, *m, true);
    INIParserTool::delectSection(r, *m);
    // The caller renews the id right after the removal; the report already
    // holds the old one.
    r->setValue("id", annotation_file::newRecordId());
    settle();

    // Each report is a request of its own; they may arrive in either order.
    auto requests = server.requestsTo(kClientApi);
    ASSERT_EQ(requests.size(), 2);
    if (requests[0].rawQuery.contains("do=del"))
        std::swap(requests[0], requests[1]);
    const char* what[] = {"add", "del"};
    for (int i = 0; i < 2; ++i) {
        const fixture::Request& q = requests[i];
        EXPECT_EQ(q.method, "POST");
        EXPECT_TRUE(q.tls);
        EXPECT_EQ(q.rawQuery, QByteArray("act=postil&do=") + what[i] + "&id=" + QByteArray::fromStdString(firstId) +
                                  "&pcode=123&token=t%26k%3Dn%2B1%20/?&type=json&page=2");
        EXPECT_EQ(q.header("Content-Type"), "application/json");
        EXPECT_FALSE(q.rawQuery.contains("client"));
        const QJsonObject body = QJsonDocument::fromJson(q.body).object();
        EXPECT_EQ(body.size(), 11);
        EXPECT_FALSE(body.contains(QStringLiteral("client")));
        EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("highlight"));
        EXPECT_EQ(body.value(QStringLiteral("id")).toString().toStdString(), firstId);
        EXPECT_EQ(body.value(QStringLiteral("postiltext")).toString(), QStringLiteral("a&b=c \"q\"\n中"));
        EXPECT_EQ(body.value(QStringLiteral("maxrect")).toString(), QStringLiteral("1 2 3 4"));
        for (const QString& key : body.keys())
            EXPECT_TRUE(body.value(key).isString()) << key.toStdString();
    }
}

TEST_F(PostilSyncTest, OnlyWrittenRecordsOfOnlineDocumentsAreAdded) {
    server.on("POST", kClientApi, [](const fixture::Request&) { return fixture::Response::json(R"({"result":0})"); });
    // A record without an area: no add, but its deletion is reported.
    ManagerPtr online = load("123");
    RecordPtr memoryOnly = highlight("0 0 0 0");
    INIParserTool::addSection(memoryOnly, *online, true);
    INIParserTool::delectSection(memoryOnly, *online);
    // Local documents, by folder name or by kind, send nothing.
    for (ManagerPtr local : {load("notes"), load("456", "local")}) {
        RecordPtr r = highlight();
        INIParserTool::addSection(r, *local, true);
        INIParserTool::delectSection(r, *local);
    }
    settle();
    const auto requests = server.requestsTo(kClientApi);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].rawQuery.startsWith("act=postil&do=del&"));
}

TEST_F(PostilSyncTest, FailedAnswersChangeNothing) {
    struct Case {
        const char* name;
        fixture::Response response;
        bool closeBeforeReply;
    } cases[] = {
        {"result 1", fixture::Response::json(R"({"result":1})"), false},
        {"not json", fixture::Response::text("<html>oops"), false},
        {"500", fixture::Response::text("", 500), false},
        {"closed", fixture::Response::json("{}"), true},
    };
    ManagerPtr m = load("123");
    std::size_t sent = 0;
    for (const Case& c : cases) {
        const int before = server.requestsTo(kClientApi).size();
        server.on("POST", kClientApi, [c](const fixture::Request&) {
            fixture::Response r = c.response;
            r.closeBeforeReply = c.closeBeforeReply;
            return r;
        });
        RecordPtr r = highlight();
        INIParserTool::addSection(r, *m, true);
        ++sent;
        settle();
        // Qt's HTTP layer itself sends a request again when the connection
        // drops before any answer; we never do.
        EXPECT_GE(server.requestsTo(kClientApi).size(), before + 1) << c.name;
        EXPECT_EQ(m->sections().back(), r) << c.name;
        EXPECT_EQ(INIParserTool::loadFileWithPath(m->filePath())->sections().size(), sent) << c.name;
    }
}

TEST_F(PostilSyncTest, NoAnswerTimesOutAndALateOrFailedReplyTouchesNothing) {
    sync = std::make_shared<service::PostilSync>([] { return kToken; }, 300);
    INIParserTool::setReporter(sync);
    fixture::Fault hold;
    hold.hold = true;
    server.setFault(kClientApi, hold);
    ManagerPtr m = load("123");
    INIParserTool::addSection(highlight(), *m, true);
    const std::string before = fileText(m->filePath());
    settle();  // the time-out ends it
    server.release();
    EXPECT_EQ(fileText(m->filePath()), before);
    // The document closes while a report is out; its answer arrives later.
    INIParserTool::addSection(highlight(), *m, true);
    ASSERT_TRUE(service_test::waitFor([&] { return server.heldCount() == 1; }));
    m.reset();
    server.release();
    settle();

    // A host whose certificate does not match: the report fails quietly.
    platform::setServiceAddress("secureSite", server.wrongHostUrl().toStdString());
    server.clearFaults();
    ManagerPtr other = load("124");
    INIParserTool::addSection(highlight(), *other, true);
    settle();
    EXPECT_EQ(INIParserTool::loadFileWithPath(other->filePath())->sections().size(), 1u);
}

TEST_F(PostilSyncTest, TheAnnotationQuestionIsAskedAndItsAnswerNotMerged) {
    server.on("*", "/annotate.php", [](const fixture::Request&) {
        return fixture::Response::json(R"({"result":0,"postil":[{"type":"highlight","maxrect":"1 1 5 5"}]})");
    });
    ManagerPtr m = load("123");
    int backCalls = 0;
    INIParserTool::klv_sectionsFromPage(0, *m, [&](const annotation_file::PostilList*) { ++backCalls; });
    ASSERT_TRUE(service_test::waitFor([&] { return server.requestCount() == 1; }));
    for (int i = 0; i < 20; ++i)
        service_test::pumpEvents();
    const fixture::Request q = *server.lastRequest();
    EXPECT_EQ(q.path, "/annotate.php");
    EXPECT_TRUE(q.tls);
    EXPECT_EQ(q.form.value(QStringLiteral("act")), QStringLiteral("postil"));
    EXPECT_EQ(q.form.value(QStringLiteral("token")), kToken);
    EXPECT_EQ(q.form.value(QStringLiteral("pcode")), QStringLiteral("123"));
    EXPECT_EQ(q.form.value(QStringLiteral("client")), QStringLiteral("1"));
    EXPECT_EQ(backCalls, 0);
    EXPECT_TRUE(m->sections().empty());
    EXPECT_EQ(fileText(m->filePath()), "");
}

TEST_F(PostilSyncTest, PageQuestionHandsBackTheRecords) {
    server.onAct(kClientApi, QStringLiteral("postil"), [](const fixture::Request&) {
        return fixture::Response::json(
            R"({"result":0,"postil":[{"type":"highlight","id":"5","page":1},"junk",{"type":"underline"}]})");
    });
    ManagerPtr m = load("123");
    std::optional<annotation_file::PostilList> got;
    INIParserTool::sectionsFromPage(1, *m, [&](const annotation_file::PostilList* list) {
        if (list)
            got = *list;
    });
    ASSERT_TRUE(service_test::waitFor([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0].at("id"), "5");
    EXPECT_EQ((*got)[0].at("page"), "1");
    EXPECT_EQ((*got)[1].at("type"), "underline");
    const fixture::Request q = *server.lastRequest();
    EXPECT_EQ(q.form.value(QStringLiteral("do")), QStringLiteral("select"));
    EXPECT_EQ(q.form.value(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(service::PostilSync::postilRecords(R"({"postil":{"a":{"id":"1"},"b":2}})").size(), 1u);
}
