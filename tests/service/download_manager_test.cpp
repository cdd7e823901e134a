#include "service/download_headers.h"
#include "service/tq_download_manager.h"

#include "platform/property_list.h"
#include "tests/service/server_suite.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/download_routes.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace {

using service::TQDownloadManager;
using service::TQSessionModel;

QByteArray fileBytes(std::size_t size, char seed = 'a') {
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(char(seed + (i * 7 + i / 13) % 26));
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// What one request's blocks heard, from whichever thread they ran on.
struct Heard {
    mutable std::mutex mutex;
    std::vector<qint64> states;
    std::vector<std::pair<qint64, double>> progress;  // (total, fraction)
    std::vector<QString> speeds;
    bool stateOffCaller = false;  // a state ran away from the test's thread
    bool progressOffCaller = false;

    TQSessionModel::ProgressBlock progressBlock() {
        const QThread* caller = QThread::currentThread();
        return [this, caller](const QString& speed, qint64 total, double fraction) {
            std::lock_guard lock(mutex);
            progress.emplace_back(total, fraction);
            speeds.push_back(speed);
            progressOffCaller = progressOffCaller || QThread::currentThread() != caller;
        };
    }
    TQSessionModel::StateBlock stateBlock() {
        const QThread* caller = QThread::currentThread();
        return [this, caller](qint64 state) {
            std::lock_guard lock(mutex);
            states.push_back(state);
            if (QThread::currentThread() != caller)
                stateOffCaller = true;
        };
    }
    std::vector<qint64> statesNow() const {
        std::lock_guard lock(mutex);
        return states;
    }
    bool ended() const {
        std::lock_guard lock(mutex);
        return !states.empty() && (states.back() == 2 || states.back() == 3);
    }
};

using service_test::ScopedHome;

class DownloadManagerTest : public service_test::ServerSuite {
protected:
    void SetUp() override {
        ServerSuite::SetUp();
        manager_ = std::make_unique<TQDownloadManager>();
    }
    void TearDown() override {
        // The manager goes first: its blocks point at the test's locals.
        manager_.reset();
        server_->release();
    }

    QString url(const QByteArray& path) const { return server_->httpUrl() + QString::fromLatin1(path); }
    QString destination(const QString& name = QStringLiteral("file.bin")) const {
        return QString::fromStdString(home_.dir().file(name.toStdString()));
    }

    void download(const QString& address, const QString& taskId, const QString& dest, Heard& heard) {
        manager_->downloadWithUrlString(address, taskId, QStringLiteral("ignored"), dest, heard.progressBlock(),
                                        heard.stateBlock());
    }
    // Runs one download to its end and gives what its blocks heard.
    void downloadToEnd(const QString& address, const QString& taskId, const QString& dest, Heard& heard) {
        download(address, taskId, dest, heard);
        ASSERT_TRUE(service_test::waitFor([&] { return heard.ended(); }, 8000)) << address.toStdString();
    }

    QByteArray rangeAsked(const QByteArray& path) const {
        const auto log = server_->requestsTo(path);
        return log.isEmpty() ? QByteArray("(no request)") : log.last().header("Range");
    }
    // Leaves a part of a download begun for `address` beside `dest`.
    void leavePart(const QString& dest, const QString& address, const QByteArray& bytes, qint64 total,
                   const QByteArray& validator = "\"v1\"") {
        writeAll(dest + ".part", bytes);
        platform::PlistDict info{{"url", address.toStdString()},
                                 {"validator", validator.toStdString()},
                                 {"totalLength", std::int64_t(total)}};
        ASSERT_TRUE(platform::writePlistDictionary((dest + ".part.info").toStdString(), info));
    }

    ScopedHome home_;
    std::unique_ptr<TQDownloadManager> manager_;
};

TEST_F(DownloadManagerTest, FreshDownloadAsksFromZeroReportsAndRecordsTheTotal) {
    const QByteArray bytes = fileBytes(200000);
    fixture::serveDownload(*server_, "/fresh.bin", {bytes});
    Heard heard;
    const QString dest = destination();
    downloadToEnd(url("/fresh.bin"), "task-fresh", dest, heard);

    EXPECT_EQ(rangeAsked("/fresh.bin"), "bytes=0-");
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, 2}));
    EXPECT_EQ(readAll(dest), bytes);
    EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
    EXPECT_FALSE(QFileInfo::exists(dest + ".part.info"));
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_EQ(heard.progress.back().first, bytes.size());
    EXPECT_DOUBLE_EQ(heard.progress.back().second, 1.0);
    EXPECT_TRUE(heard.progressOffCaller);

    // The total is an integer in the documents folder's list.
    const auto totals = platform::readPlistDictionary(TQDownloadManager::totalLengthPath().toStdString());
    ASSERT_TRUE(totals);
    ASSERT_TRUE(totals->count("task-fresh"));
    ASSERT_TRUE(totals->at("task-fresh").asInteger());
    EXPECT_EQ(*totals->at("task-fresh").asInteger(), bytes.size());
    EXPECT_EQ(manager_->fileTotalLength("task-fresh"), bytes.size());
    EXPECT_FALSE(manager_->getTask("task-fresh"));

    // Asked again, the finished file is answered at once on this thread.
    Heard again;
    server_->clearLog();
    download(url("/fresh.bin"), "task-fresh", dest, again);
    EXPECT_EQ(again.statesNow(), (std::vector<qint64>{2}));
    EXPECT_FALSE(again.stateOffCaller);
    EXPECT_EQ(server_->requestCount(), 0);
}

TEST_F(DownloadManagerTest, ResumeOfAPartOfTheSameAddress) {
    const QByteArray bytes = fileBytes(5000);
    fixture::serveDownload(*server_, "/resume.bin", {bytes});
    const QString dest = destination();
    leavePart(dest, url("/resume.bin"), bytes.left(1000), bytes.size());
    Heard heard;
    downloadToEnd(url("/resume.bin"), "task-resume", dest, heard);

    const auto log = server_->requestsTo("/resume.bin");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].header("Range"), "bytes=1000-");
    EXPECT_EQ(log[0].header("If-Range"), "\"v1\"");
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, 2}));
    EXPECT_EQ(readAll(dest), bytes);
    EXPECT_EQ(manager_->fileTotalLength("task-resume"), 5000);
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_EQ(heard.progress.front().first, 5000);
}

// Every way a reply can end, and what it leaves: the destination, the part,
// and the final state.
struct EndCase {
    const char* name;
    fixture::DownloadRoute route;
    std::optional<fixture::Fault> fault;
    qint64 partBefore;         // -1: no part; else bytes of the file left from an earlier try
    qint64 recordedTotal;      // total recorded with that part
    const char* rangeExpected;
    qint64 stateExpected;
    bool destinationHoldsFile;  // else no destination at all
    qint64 partAfter;           // -1: no part left
};

class DownloadEndTest : public DownloadManagerTest, public ::testing::WithParamInterface<EndCase> {};

const QByteArray kFile = fileBytes(3000, 'k');

fixture::DownloadRoute route(std::function<void(fixture::DownloadRoute&)> change = {}) {
    fixture::DownloadRoute r;
    r.bytes = kFile;
    if (change)
        change(r);
    return r;
}

fixture::Fault fault(std::function<void(fixture::Fault&)> change) {
    fixture::Fault f;
    change(f);
    return f;
}

TEST_P(DownloadEndTest, EndsInAClearState) {
    const EndCase& c = GetParam();
    const QByteArray path = "/end-" + QByteArray(c.name) + ".bin";
    fixture::serveDownload(*server_, path, c.route);
    if (c.fault)
        server_->setFault(path, *c.fault);
    const QString dest = destination();
    if (c.partBefore >= 0)
        leavePart(dest, url(path), kFile.left(c.partBefore), c.recordedTotal);
    Heard heard;
    downloadToEnd(url(path), QStringLiteral("task-") + QLatin1String(c.name), dest, heard);

    EXPECT_EQ(rangeAsked(path), QByteArray(c.rangeExpected));
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, c.stateExpected}));
    if (c.destinationHoldsFile)
        EXPECT_EQ(readAll(dest), kFile);
    else
        EXPECT_FALSE(QFileInfo::exists(dest));
    if (c.partAfter < 0)
        EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
    else
        EXPECT_EQ(QFileInfo(dest + ".part").size(), c.partAfter);
    EXPECT_FALSE(manager_->getTask(QStringLiteral("task-") + QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DownloadEndTest,
    ::testing::Values(
        // A server that ignores the range: the part is started over.
        EndCase{"whole-for-range", route([](auto& r) { r.ignoreRange = true; }), {}, 1000, 3000, "bytes=1000-", 2, true, -1},
        // A changed file (another tag) comes whole and replaces the part.
        EndCase{"changed-file", route([](auto& r) { r.etag = "\"v2\""; }), {}, 1000, 3000, "bytes=1000-", 2, true, -1},
        // An error page is never the file, whether fresh or resumed.
        EndCase{"not-found", route(), fault([](auto& f) { f.status = 404; }), -1, 0, "bytes=0-", 3, false, -1},
        EndCase{"server-error-resume", route(), fault([](auto& f) { f.status = 500; }), 1000, 3000, "bytes=1000-", 3, false, 1000},
        // Nothing after the offset: whole when the part holds its recorded total.
        EndCase{"416-complete", route(), {}, 3000, 3000, "bytes=3000-", 2, true, -1},
        EndCase{"416-short", route(), fault([](auto& f) { f.status = 416; }), 1000, 3000, "bytes=1000-", 3, false, -1},
        // A 206 of other bytes than asked, or a garbled length: nothing written.
        EndCase{"range-elsewhere", route([](auto& r) { r.rangeShift = 10; }), {}, 1000, 3000, "bytes=1000-", 3, false, 1000},
        EndCase{"garbled-range", route([](auto& r) { r.contentRange = "bytes 1000-x/3000"; }), {}, 1000, 3000, "bytes=1000-", 3, false, 1000},
        EndCase{"garbled-length", route([](auto& r) { r.contentLength = "12ab"; }), {}, -1, 0, "bytes=0-", 3, false, -1},
        // A body cut short: failed, the part kept for a later resume.
        EndCase{"cut-short", route(), fault([](auto& f) { f.cutAfter = 1200; }), -1, 0, "bytes=0-", 3, false, 1200},
        // No length at all: what arrived is the whole file.
        EndCase{"no-length", route([](auto& r) { r.ignoreRange = true; }), fault([](auto& f) { f.noContentLength = true; }), -1, 0, "bytes=0-", 2, true, -1},
        // A 206 that says 0-999 of 1000 but sends more: the part is thrown away.
        EndCase{"past-the-total",
                route([](auto& r) { r.contentRange = "bytes 0-999/1000"; }),
                fault([](auto& f) { f.noContentLength = true; }), -1, 0, "bytes=0-", 3, false, -1},
        // A dropped connection after the head.
        EndCase{"dropped", route(), fault([](auto& f) { f.closeAfterHeaders = true; }), 1000, 3000, "bytes=1000-", 3, false, 1000}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST_F(DownloadManagerTest, AnEarlierFileIsNeverAppendedTo) {
    const QByteArray bytes = fileBytes(4000, 'n');
    fixture::serveDownload(*server_, "/new.bin", {bytes});
    const QString dest = destination();
    // An earlier file the user chose to replace, and a part of another address.
    writeAll(dest, "an earlier file of the same name");
    leavePart(dest, url("/other.bin"), fileBytes(700, 'o'), 5000);
    Heard heard;
    downloadToEnd(url("/new.bin"), "task-unrelated", dest, heard);

    EXPECT_EQ(rangeAsked("/new.bin"), "bytes=0-");
    EXPECT_FALSE(server_->requestsTo("/new.bin").last().hasHeader("If-Range"));
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, 2}));
    EXPECT_EQ(readAll(dest), bytes);
}

TEST_F(DownloadManagerTest, AShortEndIsResumedByTheNextRequest) {
    const QByteArray bytes = fileBytes(6000, 'r');
    fixture::serveDownload(*server_, "/retry.bin", {bytes});
    server_->setFault("/retry.bin", fault([](auto& f) { f.cutAfter = 2500; }), 1);
    const QString dest = destination();
    Heard first;
    downloadToEnd(url("/retry.bin"), "task-retry-1", dest, first);
    EXPECT_EQ(first.statesNow(), (std::vector<qint64>{0, 3}));
    EXPECT_EQ(QFileInfo(dest + ".part").size(), 2500);

    Heard second;
    downloadToEnd(url("/retry.bin"), "task-retry-2", dest, second);
    EXPECT_EQ(rangeAsked("/retry.bin"), "bytes=2500-");
    EXPECT_EQ(second.statesNow(), (std::vector<qint64>{0, 2}));
    EXPECT_EQ(readAll(dest), bytes);
}

TEST_F(DownloadManagerTest, AStalledServerFailsAfterTheTimeout) {
    fixture::serveDownload(*server_, "/stall.bin", {fileBytes(100)});
    server_->setFault("/stall.bin", fault([](auto& f) { f.hold = true; }));
    manager_->setTransferTimeout(300);
    Heard heard;
    const QString dest = destination();
    downloadToEnd(url("/stall.bin"), "task-stall", dest, heard);
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, 3}));
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
}

TEST_F(DownloadManagerTest, OnlyWebAddressesAreFetched) {
    const QString dest = destination();
    QFile secret(QString::fromStdString(home_.dir().file("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    for (const QString& address : {QStringLiteral("file://") + secret.fileName(), QStringLiteral("qrc:/x"),
                                   QStringLiteral("data:text/plain,hello"), QStringLiteral("not an address")}) {
        Heard heard;
        download(address, "task-scheme", dest, heard);
        EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{3})) << address.toStdString();
        EXPECT_FALSE(heard.stateOffCaller);
        EXPECT_FALSE(manager_->getTask("task-scheme"));
        EXPECT_FALSE(QFileInfo::exists(dest));
    }
    // No address: no block at all.
    Heard none;
    download(QString(), "task-none", dest, none);
    EXPECT_TRUE(none.statesNow().empty());
}

// A file made at the destination while the bytes arrive: a task that
// replaces (a path the user chose to save to) replaces it; one that never
// replaces keeps it and puts the download at the first free alternative
// (skipping a file, another partial and another download's destination), or
// fails keeping every byte in its part when there is none.
TEST_F(DownloadManagerTest, AFileMadeAtTheDestinationDuringTheTransfer) {
    struct Case {
        const char* name;
        bool replace;
        bool alternatives;
        bool appears;         // the other file is made while the reply is held
        bool claimFirst;      // another download holds "file (1).bin" as its destination
        QStringList present;  // there before the download began
        qint64 state;
        QString finalName;    // where the bytes end; empty: nowhere but the part
    };
    const std::vector<Case> cases = {
        {"replaces", true, false, true, false, {}, 2, "file.bin"},
        {"keeps it, next free name", false, true, true, false, {}, 2, "file (1).bin"},
        {"keeps it, skips taken names", false, true, true, true, {"file (2).bin", "file (3).bin.part"}, 2,
         "file (4).bin"},
        {"keeps it, no alternative", false, false, true, false, {}, 3, ""},
        {"nothing there", false, true, false, false, {}, 2, "file.bin"},
    };
    const QByteArray bytes = fileBytes(30000, 'p');
    const QByteArray theirs = "made by someone else meanwhile";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString i = QString::number(index++);
        const QString dir = destination(QStringLiteral("place-") + i);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString dest = dir + "/file.bin";
        const QByteArray path = "/place-" + i.toLatin1() + ".bin", claimPath = "/claim-" + i.toLatin1() + ".bin";
        fixture::serveDownload(*server_, path, {bytes});
        server_->setFault(path, fault([](auto& f) { f.hold = true; }));
        Heard claim;
        if (c.claimFirst) {
            fixture::serveDownload(*server_, claimPath, {fileBytes(10)});
            server_->setFault(claimPath, fault([](auto& f) { f.hold = true; }));
            download(url(claimPath), "claim-" + i, dir + "/file (1).bin", claim);
        }
        for (const QString& name : c.present)
            writeAll(dir + "/" + name, name.toUtf8());

        service::DownloadPlacement placement;
        placement.replaceExisting = c.replace;
        if (c.alternatives)
            placement.alternative = [dir](int n) { return dir + QStringLiteral("/file (%1).bin").arg(n); };
        std::mutex placedMutex;
        QStringList placed;
        placement.placed = [&](const QString& at) {
            std::lock_guard lock(placedMutex);
            placed << at;
        };
        Heard heard;
        manager_->downloadWithUrlString(url(path), "task-place-" + i, QStringLiteral("ignored"), dest,
                                        heard.progressBlock(), heard.stateBlock(), placement);
        ASSERT_TRUE(server_->waitForHeld(c.claimFirst ? 2 : 1));
        if (c.appears)
            writeAll(dest, theirs);
        server_->release(path);
        ASSERT_TRUE(service_test::waitFor([&] { return heard.ended(); }, 8000));
        server_->clearFaults();
        if (c.claimFirst) {
            manager_->pause("claim-" + i);
            server_->release(claimPath);
        }

        EXPECT_EQ(heard.statesNow().back(), c.state);
        if (c.appears && !c.replace)
            EXPECT_EQ(readAll(dest), theirs);
        for (const QString& name : c.present)
            EXPECT_EQ(readAll(dir + "/" + name), name.toUtf8()) << name.toStdString();
        std::lock_guard lock(placedMutex);
        if (c.finalName.isEmpty()) {
            EXPECT_TRUE(placed.isEmpty());
            // Nothing is lost: the whole download waits in its part.
            EXPECT_EQ(readAll(dest + ".part"), bytes);
            continue;
        }
        EXPECT_EQ(readAll(dir + "/" + c.finalName), bytes);
        EXPECT_EQ(placed, QStringList{dir + "/" + c.finalName});
        EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
        EXPECT_FALSE(QFileInfo::exists(dest + ".part.info"));
        EXPECT_EQ(manager_->fileTotalLength("task-place-" + i), bytes.size());
    }
}

TEST_F(DownloadManagerTest, ASecondRequestTogglesTheRunningDownload) {
    const QByteArray bytes = fileBytes(2000, 't');
    fixture::serveDownload(*server_, "/toggle.bin", {bytes});
    server_->setFault("/toggle.bin", fault([](auto& f) { f.hold = true; }));
    const QString dest = destination();
    Heard first, second, third;
    download(url("/toggle.bin"), "task-toggle", dest, first);
    ASSERT_TRUE(server_->waitForRequests(1));
    const auto task = manager_->getTask("task-toggle");
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->running);
    ASSERT_TRUE(manager_->getSessionModel(task->taskIdentifier));
    EXPECT_EQ(manager_->getSessionModel(task->taskIdentifier)->fileCachePath, dest + ".part");

    download(url("/toggle.bin"), "task-toggle", dest, second);
    EXPECT_EQ(first.statesNow(), (std::vector<qint64>{0, 1}));
    EXPECT_EQ(second.statesNow(), (std::vector<qint64>{1}));
    EXPECT_FALSE(manager_->getTask("task-toggle")->running);

    // Suspending is quiet: no failure arrives for the dropped transfer.
    server_->clearFaults();
    server_->release();
    for (int i = 0; i < 20; ++i)
        service_test::pumpEvents();
    EXPECT_EQ(first.statesNow(), (std::vector<qint64>{0, 1}));

    download(url("/toggle.bin"), "task-toggle", dest, third);
    EXPECT_EQ(third.statesNow(), (std::vector<qint64>{1}));
    ASSERT_TRUE(service_test::waitFor([&] { return first.ended(); }, 8000));
    EXPECT_EQ(first.statesNow(), (std::vector<qint64>{0, 1, 0, 2}));
    EXPECT_EQ(third.statesNow(), (std::vector<qint64>{1}));
    EXPECT_EQ(readAll(dest), bytes);
}

TEST_F(DownloadManagerTest, WithoutALengthTheFractionIsZeroAndTheTotalWhatArrived) {
    const QByteArray bytes = fileBytes(50000, 'z');
    fixture::serveDownload(*server_, "/nolength.bin", {bytes, {}, true});
    server_->setFault("/nolength.bin", fault([](auto& f) { f.noContentLength = true; }));
    Heard heard;
    const QString dest = destination();
    downloadToEnd(url("/nolength.bin"), "task-nolength", dest, heard);
    EXPECT_EQ(heard.statesNow(), (std::vector<qint64>{0, 2}));
    ASSERT_FALSE(heard.progress.empty());
    for (const auto& [total, fraction] : heard.progress) {
        EXPECT_EQ(total, 0);
        EXPECT_EQ(fraction, 0.0);
    }
    EXPECT_EQ(manager_->fileTotalLength("task-nolength"), bytes.size());
    EXPECT_EQ(readAll(dest), bytes);
}

TEST_F(DownloadManagerTest, TaskNumbersDifferAmongHeldDownloads) {
    fixture::serveDownload(*server_, "/held.bin", {fileBytes(10)});
    server_->setFault("/held.bin", fault([](auto& f) { f.hold = true; }));
    std::vector<Heard> heard(20);
    std::set<quint64> numbers;
    for (int i = 0; i < 20; ++i) {
        download(url("/held.bin"), QStringLiteral("task-held-%1").arg(i), destination(QStringLiteral("held-%1").arg(i)),
                 heard[i]);
        const auto task = manager_->getTask(QStringLiteral("task-held-%1").arg(i));
        ASSERT_TRUE(task);
        numbers.insert(task->taskIdentifier);
    }
    EXPECT_EQ(numbers.size(), 20u);
}

TEST(DownloadFormatTest, ByteCountsAre1000BasedWithAPoint) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0 bytes"},        {1, "1 byte"},          {999, "999 bytes"}, {1000, "1 KB"},
                 {1499, "1 KB"},        {999499, "999 KB"},     {999999, "1 MB"},  {1250000, "1.3 MB"},
                 {12000000, "12 MB"},   {1234567890, "1.23 GB"}, {-5, "0 bytes"}};
    for (const auto& c : cases)
        EXPECT_EQ(TQDownloadManager::formatByteCount(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(DownloadHeadersTest, ContentRangeReader) {
    using service::parseContentRange;
    const auto r = parseContentRange("bytes 1000-2999/3000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 1000);
    EXPECT_EQ(r->last, 2999);
    EXPECT_EQ(r->completeLength, 3000);
    const auto star = parseContentRange("Bytes  0-9/*");
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->completeLength);
    for (const char* bad : {"", "bytes", "bytes */3000", "bytes 5-4/10", "bytes 0-9/9", "items 0-9/10",
                            "bytes 0-9/10x", "bytes -1-9/10", "bytes 0-99999999999999999999/1", "bytes0-9/10"})
        EXPECT_FALSE(parseContentRange(bad)) << bad;
}

TEST(DownloadHeadersTest, ContentLengthReader) {
    using service::parseContentLength;
    EXPECT_EQ(parseContentLength(" 42 "), 42);
    EXPECT_EQ(parseContentLength("0"), 0);
    for (const char* bad : {"", "-1", "12ab", "1 2", "99999999999999999999", "+5"})
        EXPECT_FALSE(parseContentLength(bad)) << bad;
}

}  // namespace
