#include "service/operation_queue.h"
#include "service/session_manager_tool.h"

#include "platform/property_list.h"
#include "tests/service/server_suite.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using service::HttpError;
using service::OperationQueue;
using service::SessionManagerTool;
using service::SingleOperationQueue;

QByteArray bytesOf(int size, char fill) {
    return QByteArray(size, fill);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every block's call in order, as "<what>:<values>", and whether each ran
// on the main thread.
struct Events {
    std::vector<std::string> list;
    bool offMain = false;

    void add(const std::string& e) {
        list.push_back(e);
        offMain = offMain || QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    bool has(const std::string& prefix) const {
        for (const auto& e : list)
            if (e.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : list)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

constexpr int kHeadSize = 300;
const int kPageSizes[] = {500, 700, 900};

// A cache folder with one group "1", its lengths, and the files on the server.
class PageFilesTest : public service_test::ServerSuite {
protected:
    void SetUp() override {
        ServerSuite::SetUp();
        cache_ = QString::fromStdString(home_.dir().file("doc"));
        group_ = cache_ + "/1";
        QDir().mkpath(group_);
        // Lengths as the service writes them: numbers and decimal texts mixed.
        lengths_ = {{"headFileLengthArray", platform::PlistArray{std::int64_t(kHeadSize)}},
                    {"pageFileLengthArray", platform::PlistArray{std::int64_t(kPageSizes[0]),
                                                                 std::to_string(kPageSizes[1]),
                                                                 std::int64_t(kPageSizes[2])}}};
        ASSERT_TRUE(platform::writePlistDictionary((cache_ + "/length.plist").toStdString(), lengths_));
        server_->on("GET", "/h", [](const fixture::Request&) { return fixture::Response::text(bytesOf(kHeadSize, 'h')); });
        for (int i = 0; i < 3; ++i) {
            const QByteArray body = bytesOf(kPageSizes[i], char('0' + i));
            server_->on("GET", "/p" + QByteArray::number(i), [body](const fixture::Request&) {
                return fixture::Response::text(body, 200, "application/octet-stream");
            });
        }
        tool_ = std::make_unique<SessionManagerTool>();
        tool_->setFileLengthDict(lengths_);
        tool_->setHeadStatusArray({0});
        tool_->setFileStatusArray({0, 0, 0});
        tool_->setTransferTimeout(3000);
    }
    void TearDown() override {
        tool_.reset();
        server_->release();
        for (int i = 0; i < 10; ++i)
            service_test::pumpEvents();
    }

    QString url(const QByteArray& path) const { return server_->httpUrl() + QString::fromLatin1(path); }
    QString headPath() const { return group_ + "/h.ebt"; }
    QString pagePath(int page) const { return group_ + QStringLiteral("/%1.ebt").arg(page + 1); }

    void askHead(SessionManagerTool& tool, Events& ev, const QString& address, int page = -1) {
        tool.downloadWith(
            address, "h.ebt", group_, page, 0, [&ev](int p) { ev.add("success:" + std::to_string(p)); },
            [&ev](const HttpError& e) { ev.add("failure:" + std::to_string(e.code)); },
            [&ev](qint64 got, qint64 expected, int p, bool isPage) {
                ev.add("progress:" + std::to_string(got) + "/" + std::to_string(expected) + ":" + std::to_string(p) +
                       (isPage ? ":page" : ":head"));
            },
            [&ev](int one, int p) { ev.add("start:" + std::to_string(one) + ":" + std::to_string(p)); });
    }
    void askPage(SessionManagerTool& tool, Events& ev, int page, const QString& address) {
        tool.downloadWith(
            address, QStringLiteral("%1.ebt").arg(page + 1), group_, page,
            [&ev](int p) { ev.add("success:" + std::to_string(p)); },
            [&ev](const HttpError& e) { ev.add("failure:" + std::to_string(e.code)); },
            [&ev](qint64 got, qint64 expected, int p, bool isPage) {
                ev.add("progress:" + std::to_string(got) + "/" + std::to_string(expected) + ":" + std::to_string(p) +
                       (isPage ? ":page" : ":head"));
            },
            [&ev](const QString& path) { ev.add("path:" + QFileInfo(path).fileName().toStdString()); },
            [&ev](int one, int p) { ev.add("start:" + std::to_string(one) + ":" + std::to_string(p)); });
    }
    // Lets running fetches end: waits until the event list has `done`.
    bool waitFor(Events& ev, const std::string& done) {
        return service_test::waitFor([&] { return ev.has(done); }, 5000);
    }
    // The requests go out from the main loop, so it turns while waiting.
    bool requestsArrive(int count) {
        return service_test::waitFor([&] { return server_->requestCount() >= count; }, 5000);
    }
    // A few turns of the main loop, for cases where nothing should happen.
    void settle() {
        for (int i = 0; i < 30; ++i)
            service_test::pumpEvents();
    }

    service_test::IsolatedHome home_;
    QString cache_, group_;
    platform::PlistDict lengths_;
    std::unique_ptr<SessionManagerTool> tool_;
};

enum class OnDisk { Absent, Right, Wrong };
enum class Then { AnswerAtOnce, Fetch, Nothing, OutOfRange };

struct DecisionCase {
    const char* name;
    OnDisk file;
    int status;
    Then then;
};

std::string caseName(const ::testing::TestParamInfo<DecisionCase>& info) {
    return info.param.name;
}

// Only a fetch talks to the server; every block runs on the main thread.
void expectQuietUnlessFetched(const DecisionCase& c, const Events& ev, fixture::FixtureServer& server) {
    if (c.then != Then::Fetch)
        EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(ev.offMain);
}

class HeadDecisionTest : public PageFilesTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(HeadDecisionTest, Decides) {
    const DecisionCase& c = GetParam();
    if (c.file != OnDisk::Absent)
        writeAll(headPath(), bytesOf(c.file == OnDisk::Right ? kHeadSize : 17, 'x'));
    tool_->setHeadStatusArray({c.status});
    Events ev;
    askHead(*tool_, ev, url("/h"), 4);
    switch (c.then) {
    case Then::AnswerAtOnce:
        EXPECT_EQ(ev.list, (std::vector<std::string>{"success:4"}));
        EXPECT_EQ(tool_->waiterCount(url("/h")), 0);
        break;
    case Then::Fetch:
        EXPECT_EQ(ev.list.front(), "start:1:4");
        EXPECT_EQ(tool_->headStatusArray()[0], 1);
        ASSERT_TRUE(waitFor(ev, "success:4"));
        EXPECT_EQ(readAll(headPath()), bytesOf(kHeadSize, 'h'));
        EXPECT_EQ(tool_->headStatusArray()[0], 2);
        EXPECT_EQ(ev.list.back(), "success:4");
        break;
    case Then::Nothing:
    case Then::OutOfRange:
        settle();
        EXPECT_TRUE(ev.list.empty());
        // The caller waits in the table; the file is left as it was.
        EXPECT_EQ(tool_->waiterCount(url("/h")), 1);
        EXPECT_EQ(QFileInfo::exists(headPath()), c.file != OnDisk::Absent);
        break;
    }
    expectQuietUnlessFetched(c, ev, *server_);
}

INSTANTIATE_TEST_SUITE_P(Table, HeadDecisionTest,
                         ::testing::Values(DecisionCase{"right_size_0", OnDisk::Right, 0, Then::AnswerAtOnce},
                                           DecisionCase{"right_size_1", OnDisk::Right, 1, Then::AnswerAtOnce},
                                           DecisionCase{"right_size_2", OnDisk::Right, 2, Then::AnswerAtOnce},
                                           DecisionCase{"wrong_size_0", OnDisk::Wrong, 0, Then::Fetch},
                                           DecisionCase{"wrong_size_1", OnDisk::Wrong, 1, Then::Nothing},
                                           DecisionCase{"wrong_size_2", OnDisk::Wrong, 2, Then::Nothing},
                                           DecisionCase{"absent_0", OnDisk::Absent, 0, Then::Fetch},
                                           DecisionCase{"absent_1", OnDisk::Absent, 1, Then::Nothing},
                                           DecisionCase{"absent_2", OnDisk::Absent, 2, Then::Nothing}),
                         caseName);

class PageDecisionTest : public PageFilesTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(PageDecisionTest, Decides) {
    const DecisionCase& c = GetParam();
    const int page = 1;
    if (c.file != OnDisk::Absent)
        writeAll(pagePath(page), bytesOf(c.file == OnDisk::Right ? kPageSizes[page] : 17, 'x'));
    if (c.status >= 0)
        tool_->setFileStatusArray({0, c.status, 0});
    else
        tool_->setFileStatusArray({0});  // the page lies past the status list
    Events ev;
    askPage(*tool_, ev, page, url("/p1"));
    switch (c.then) {
    case Then::AnswerAtOnce:
        EXPECT_EQ(ev.list, (std::vector<std::string>{"success:1"}));
        break;
    case Then::Fetch:
        ASSERT_TRUE(waitFor(ev, "success:1"));
        EXPECT_EQ(readAll(pagePath(page)), bytesOf(kPageSizes[page], '1'));
        EXPECT_EQ(tool_->fileStatusArray()[page], 2);
        // Start first, progress against the stored length, then path, then success.
        EXPECT_EQ(ev.list.front(), "start:1:1");
        EXPECT_TRUE(ev.has("progress:"));
        EXPECT_EQ(ev.list.back(), "success:1");
        EXPECT_EQ(ev.list[ev.list.size() - 2], "path:2.ebt");
        EXPECT_EQ(ev.list[ev.list.size() - 3], "progress:700/700:1:page");
        break;
    case Then::Nothing:
        settle();
        EXPECT_TRUE(ev.list.empty());
        EXPECT_EQ(QFileInfo::exists(pagePath(page)), c.file != OnDisk::Absent);
        break;
    case Then::OutOfRange:
        EXPECT_EQ(ev.list, (std::vector<std::string>{"failure:121"}));
        break;
    }
    expectQuietUnlessFetched(c, ev, *server_);
}

INSTANTIATE_TEST_SUITE_P(Table, PageDecisionTest,
                         ::testing::Values(DecisionCase{"right_size_0", OnDisk::Right, 0, Then::AnswerAtOnce},
                                           DecisionCase{"right_size_2", OnDisk::Right, 2, Then::AnswerAtOnce},
                                           DecisionCase{"wrong_size_0", OnDisk::Wrong, 0, Then::Fetch},
                                           DecisionCase{"wrong_size_1", OnDisk::Wrong, 1, Then::Nothing},
                                           // Unlike a group header, a wrong page file fetched before is fetched again.
                                           DecisionCase{"wrong_size_2", OnDisk::Wrong, 2, Then::Fetch},
                                           DecisionCase{"wrong_size_other", OnDisk::Wrong, 7, Then::Fetch},
                                           DecisionCase{"absent_0", OnDisk::Absent, 0, Then::Fetch},
                                           DecisionCase{"absent_1", OnDisk::Absent, 1, Then::Nothing},
                                           // Fetched before and deleted since: out of range at once.
                                           DecisionCase{"absent_2", OnDisk::Absent, 2, Then::OutOfRange},
                                           DecisionCase{"absent_other", OnDisk::Absent, 7, Then::OutOfRange},
                                           DecisionCase{"absent_past_list", OnDisk::Absent, -1, Then::OutOfRange}),
                         caseName);

TEST_F(PageFilesTest, OutOfRangeErrorText) {
    const HttpError e = SessionManagerTool::pageOutOfRangeError();
    EXPECT_EQ(e.code, 121);
    EXPECT_EQ(e.description, QStringLiteral("页文件超出范围"));
}

TEST_F(PageFilesTest, WaitersOfOneHeaderShareOneFetchAndHearInOrder) {
    Events ev;
    askHead(*tool_, ev, url("/h"), 3);
    askHead(*tool_, ev, url("/h"), 5);
    EXPECT_EQ(tool_->waiterCount(url("/h")), 2);
    ASSERT_TRUE(waitFor(ev, "success:5"));
    EXPECT_EQ(server_->requestsTo("/h").size(), 1);
    EXPECT_EQ(ev.count("start:"), 1);
    EXPECT_EQ(ev.count("success:"), 2);
    EXPECT_EQ(ev.list[ev.list.size() - 2], "success:3");
    EXPECT_EQ(ev.list.back(), "success:5");
    EXPECT_EQ(ev.list[ev.list.size() - 3], "progress:300/300:3:head");
    EXPECT_EQ(tool_->waiterCount(url("/h")), 0);
}

TEST_F(PageFilesTest, AFailedHeaderIsAnsweredToEveryWaiterAndFetchedAgainLater) {
    server_->setFault("/h", [] {
        fixture::Fault f;
        f.status = 404;
        return f;
    }(), 1);
    Events ev;
    askHead(*tool_, ev, url("/h"), 1);
    askHead(*tool_, ev, url("/h"), 2);
    ASSERT_TRUE(service_test::waitFor([&] { return ev.count("failure:") == 2; }));
    settle();
    EXPECT_EQ(ev.count("failure:404"), 2);
    EXPECT_EQ(ev.count("success:"), 0);
    EXPECT_EQ(tool_->headStatusArray()[0], 0);
    EXPECT_EQ(tool_->waiterCount(url("/h")), 0);
    EXPECT_FALSE(QFileInfo::exists(headPath()));
    EXPECT_FALSE(QFileInfo::exists(headPath() + ".part"));

    Events again;
    askHead(*tool_, again, url("/h"), 1);
    ASSERT_TRUE(waitFor(again, "success:1"));
    EXPECT_EQ(again.count("success:"), 1);
    EXPECT_EQ(ev.count("success:"), 0);  // the earlier callers were answered once
    EXPECT_EQ(readAll(headPath()), bytesOf(kHeadSize, 'h'));
}

// Faults of a page fetch: each ends in the failure block, status 0, and no
// file of the page's name, so the next request fetches again.
struct PageFault {
    const char* name;
    std::function<void(fixture::FixtureServer&)> arrange;
    const char* path;
    bool webAddress;
};

class PageFaultTest : public PageFilesTest, public ::testing::WithParamInterface<PageFault> {};

TEST_P(PageFaultTest, FailsCleanlyAndLoadsOnRetry) {
    const PageFault& c = GetParam();
    c.arrange(*server_);
    tool_->setTransferTimeout(300);
    Events ev;
    const QString address = c.webAddress ? url(c.path) : QString::fromLatin1(c.path);
    askPage(*tool_, ev, 0, address);
    ASSERT_TRUE(waitFor(ev, "failure:"));
    EXPECT_EQ(ev.list.front(), "start:1:0");
    EXPECT_EQ(ev.count("failure:"), 1);
    EXPECT_FALSE(ev.has("success:"));
    EXPECT_FALSE(ev.has("path:"));
    EXPECT_EQ(tool_->fileStatusArray()[0], 0);
    EXPECT_FALSE(QFileInfo::exists(pagePath(0)));
    EXPECT_FALSE(QFileInfo::exists(pagePath(0) + ".part"));

    // The same downloader fetches it again once the server is sound.
    server_->clearFaults();
    server_->release();
    Events retry;
    askPage(*tool_, retry, 0, url("/p0"));
    ASSERT_TRUE(waitFor(retry, "success:0"));
    EXPECT_EQ(readAll(pagePath(0)), bytesOf(kPageSizes[0], '0'));
}

fixture::Fault faultOf(std::function<void(fixture::Fault&)> change) {
    fixture::Fault f;
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PageFaultTest,
    ::testing::Values(
        PageFault{"not_found", [](auto& s) { s.setFault("/p0", faultOf([](auto& f) { f.status = 404; })); }, "/p0", true},
        PageFault{"server_error", [](auto& s) { s.setFault("/p0", faultOf([](auto& f) { f.status = 500; })); }, "/p0", true},
        PageFault{"short_body",
                  [](auto& s) { s.on("GET", "/short", [](const auto&) { return fixture::Response::text(bytesOf(499, 's')); }); },
                  "/short", true},
        PageFault{"long_body",
                  [](auto& s) { s.on("GET", "/long", [](const auto&) { return fixture::Response::text(bytesOf(501, 'l')); }); },
                  "/long", true},
        PageFault{"dropped", [](auto& s) { s.setFault("/p0", faultOf([](auto& f) { f.cutAfter = 100; })); }, "/p0", true},
        PageFault{"stalled", [](auto& s) { s.setFault("/p0", faultOf([](auto& f) { f.hold = true; })); }, "/p0", true},
        PageFault{"local_file", [](auto&) {}, "file:///etc/hostname", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageFilesTest, WithoutALengthListEveryNonEmptyFileIsWrongSized) {
    QFile::remove(cache_ + "/length.plist");
    writeAll(pagePath(0), bytesOf(kPageSizes[0], 'x'));
    Events ev;
    askPage(*tool_, ev, 0, url("/p0"));
    ASSERT_TRUE(waitFor(ev, "success:0"));
    EXPECT_EQ(ev.list.front(), "start:1:0");
    // Nothing to check the new file against: it is taken as it comes.
    EXPECT_EQ(readAll(pagePath(0)), bytesOf(kPageSizes[0], '0'));
}

TEST_F(PageFilesTest, TheSharedQueueRunsOneRequestAtATimeInOrder) {
    server_->setFault("/p0", faultOf([](auto& f) { f.hold = true; }));
    SessionManagerTool other;
    other.setFileLengthDict(lengths_);
    other.setFileStatusArray({0, 0, 0});
    tool_->setQueue(SingleOperationQueue::sharedOperationQueue());
    other.setQueue(SingleOperationQueue::sharedOperationQueue());
    EXPECT_EQ(SingleOperationQueue::sharedOperationQueue()->maxConcurrentOperationCount(), 1);

    Events ev;
    askPage(*tool_, ev, 0, url("/p0"));
    askPage(other, ev, 2, url("/p2"));
    askPage(*tool_, ev, 1, url("/p1"));
    ASSERT_TRUE(requestsArrive(1));
    settle();
    EXPECT_EQ(server_->requestCount(), 1);  // the others wait behind the held one

    server_->clearFaults();
    server_->release();
    ASSERT_TRUE(service_test::waitFor([&] { return ev.count("success:") == 3; }));
    const auto log = server_->requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].path, "/p0");
    EXPECT_EQ(log[1].path, "/p2");
    EXPECT_EQ(log[2].path, "/p1");
}

TEST_F(PageFilesTest, APrivateQueueRunsRequestsSideBySide) {
    for (const char* path : {"/p0", "/p1"})
        server_->setFault(path, faultOf([](auto& f) { f.hold = true; }));
    Events ev;
    askPage(*tool_, ev, 0, url("/p0"));
    askPage(*tool_, ev, 1, url("/p1"));
    EXPECT_TRUE(requestsArrive(2));
    server_->clearFaults();
    server_->release();
    ASSERT_TRUE(service_test::waitFor([&] { return ev.count("success:") == 2; }));
}

TEST_F(PageFilesTest, ADownloaderThatGoesLetsTheQueueGoOn) {
    server_->setFault("/p0", faultOf([](auto& f) { f.hold = true; }));
    auto queue = std::make_shared<OperationQueue>(1);
    tool_->setQueue(queue);
    Events ev;
    askPage(*tool_, ev, 0, url("/p0"));
    ASSERT_TRUE(requestsArrive(1));
    tool_.reset();
    settle();
    EXPECT_TRUE(ev.list.size() == 1 && ev.list[0] == "start:1:0");  // no word after it went
    EXPECT_EQ(queue->runningCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(pagePath(0) + ".part"));
}

TEST(OperationQueueTest, OperationsStartInOrderWithinTheLimit) {
    OperationQueue queue(2);
    std::vector<int> started;
    std::vector<OperationQueue::Done> dones;
    for (int i = 0; i < 4; ++i)
        queue.addOperation([&, i](OperationQueue::Done done) {
            started.push_back(i);
            dones.push_back(std::move(done));
        });
    EXPECT_TRUE(started.empty());  // never inside addOperation
    service_test::waitFor([&] { return started.size() == 2; }, 1000);
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    dones[1]();
    dones[1]();  // twice counts once
    service_test::waitFor([&] { return started.size() == 3; }, 1000);
    for (int i = 0; i < 10; ++i)
        service_test::pumpEvents();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.runningCount(), 2);
    EXPECT_EQ(queue.waitingCount(), 1);
}

}  // namespace

TEST_F(PageFilesTest, ASecondCallerOfAPageInFlightIsAnsweredWhenItsFetchEnds) {
    struct Case {
        const char* name;
        int status;  // 0: the fetch succeeds
        const char* answer;
    } cases[] = {{"served", 0, "success:1"}, {"refused", 404, "failure:"}};
    for (const auto& c : cases) {
        QFile::remove(pagePath(1));
        tool_->setFileStatusArray({0, 0, 0});
        server_->setFault("/p1", faultOf([&](auto& f) {
            f.hold = true;
            if (c.status)
                f.status = c.status;
        }));
        const int requestsBefore = server_->requestCount();
        Events first, second;
        askPage(*tool_, first, 1, url("/p1"));
        ASSERT_TRUE(service_test::waitFor([&] { return server_->requestCount() > requestsBefore; })) << c.name;
        askPage(*tool_, second, 1, url("/p1"));
        EXPECT_EQ(tool_->pageWaiterCount(1), 1) << c.name;
        server_->release();
        ASSERT_TRUE(service_test::waitFor([&] { return second.has(c.answer); })) << c.name;
        EXPECT_TRUE(first.has(c.answer)) << c.name;
        EXPECT_EQ(tool_->pageWaiterCount(1), 0) << c.name;
        EXPECT_EQ(server_->requestCount() - requestsBefore, 1) << c.name << ": one fetch for both";
        if (c.status == 0)
            EXPECT_TRUE(second.has("path:2.ebt")) << c.name;
        server_->clearFaults();
    }
}
