// Opening online documents ("web" by code, "local-xdf" from an unpacked
// folder) through a stand-in opener: the order of the steps, one opening
// however often the opener answers, the read report, and the failures.
#include "docview_test_support.h"

#include "docview/document_settings.h"
#include "service/http_tool.h"
#include "service/session_manager_tool.h"
#include "tests/support/fixture_server/fixture_server.h"
#include "widgets/simple_views.h"

#include <QDir>
#include <QLabel>

using namespace docview;
using namespace docview_test;

namespace {

// Keeps the answer block instead of calling it, so a test decides when the answer comes and can
// give it more than once. last points to the newest opener without owning it; the factory hands
// the object itself over.
struct FakeOpener : DocumentOpener {
    static inline FakeOpener* last = nullptr;
    FakeOpener() { last = this; }
    ~FakeOpener() override {
        // An older opener may be destroyed after a newer one was made; without this check it would
        // wipe the pointer to the newer one.
        if (last == this)
            last = nullptr;
    }
    void httpMessage(const QString& code, DoneBlock d) override {
        asked = code;
        done = std::move(d);
    }
    void httpMessageWithPath(const QString& path, DoneBlock d) override {
        askedPath = path;
        done = std::move(d);
    }
    QString asked, askedPath;
    DoneBlock done;
};

class ControllerOnline : public DocViewTest {
protected:
    void SetUp() override {
        DocViewTest::SetUp();
        MuDocumentController::setOpenerFactory([] { return std::make_unique<FakeOpener>(); });
        // The addresses are set first and the HTTP tool reloads after them, since an earlier
        // reload could not pick them up.
        server_.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        server_.onAct("/api/client_api2.php", "read", [](const fixture::Request&) {
            return fixture::Response::json("{\"status\":1}");
        });
    }
    void TearDown() override {
        DocViewTest::TearDown();
        // The tool is one shared instance that outlives the test, so it reloads again once the
        // base class has finished; otherwise the next test could start with the settings of this
        // one.
        service::HttpTool::sharedInstance().reloadNetworkSettings();
    }

    // The cache folder the opener would have written: sizes and lists.
    QString writeFolder(const QString& code, int pages) {
        const QString folder = QString::fromStdString(cacheRoot()) + "/" + code;
        QDir().mkpath(folder);
        platform::PlistArray sizes, statuses;
        // Both lists run in page order with one entry for each page. Sizes are stored as text; the
        // status is a number, 2 for the first page and 0 for the rest, which the web test reads
        // back from the session as 2, 0, 0.
        for (int i = 0; i < pages; ++i) {
            sizes.push_back(platform::PlistDict{{"width", "612"}, {"height", "792"}, {"number", std::to_string(i)}});
            statuses.push_back(i == 0 ? 2 : 0);
        }
        writeList(folder + "/pageSize.plist", sizes);
        writeList(folder + "/pageStatus.plist", statuses);
        return folder;
    }
    static void writeList(const QString& path, const platform::PlistArray& list) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(platform::plistValueXml(platform::PlistValue(list))));
    }
    void answer(const QString& code, const QString& title, const QString& format) {
        // A failed assertion here ends only this helper, and the test goes on after the call.
        ASSERT_TRUE(FakeOpener::last && FakeOpener::last->done);
        // The same document is handed over whatever sizes writeFolder stored, so a page count that
        // follows the list, such as 0 in the test without one, cannot come from the document.
        auto doc = pages::MuDocRef::create(test_support::fixture("three-pages.pdf"));
        FakeOpener::last->done(code, title, QString::fromStdString(cacheRoot()) + "/" + code + "/doc.ybs", doc, "9",
                               "cover.png", title, format);
    }
    int readReports() const { return int(server_.requestsTo("/api/client_api2.php").size()); }

    fixture::FixtureServer server_;
};

TEST_F(ControllerOnline, WebOpensOnceWithRecordsAndOneReadReport) {
    writeFolder("123", 3);
    // The window size a new tab starts with, before the shell's relayout.
    platform::writePlistDictionary(cacheRoot() + "/screenInfo.plist",
                                   {{"ombrelux-mainWidth", "800"}, {"ombrelux-mainHeight", "640"}});
    // Has to be stored before the document opens, under the code as its key. Index 2 is the last
    // of the three pages.
    SavedPages(platform::UserDefaults::standard()).setPage("123", 2);
    std::vector<std::pair<QString, QString>> backs;
    // The init function returns a plain pointer that the unique_ptr takes over. The block writes
    // to backs by reference, so backs is declared first and outlives the controller.
    std::unique_ptr<MuDocumentController> c(MuDocumentController::initWithTypePId(
        "web", "123", [&](const QString& n, const QString& f) { backs.push_back({n, f}); }));
    c->resize(800, 640);
    c->show();
    ASSERT_TRUE(FakeOpener::last);
    EXPECT_EQ(FakeOpener::last->asked, "123");
    ASSERT_TRUE(c->indicatorView());
    EXPECT_FALSE(c->allDownload());

    answer("123", "An online document", "pdf");
    pump(50);  // the indicator goes on the next turn
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0], (std::pair<QString, QString>("An online document", "pdf")));
    EXPECT_EQ(c->indicatorView(), nullptr);
    EXPECT_EQ(c->key(), "123");
    EXPECT_EQ(c->pageCount(), 3);
    EXPECT_EQ(c->current(), 2);
    EXPECT_EQ(c->titlestr(), "An online document");
    ASSERT_TRUE(c->manager());
    EXPECT_EQ(c->manager()->documentKind(), "web");
    auto history = database_->searchHistoryFileModelWithFileName("123", "web");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(QString::fromStdString(history[0].fileRealPath), server_.httpUrl() + "/p-123.html");
    EXPECT_EQ(history[0].fileName, "An online document");
    ASSERT_TRUE(c->collectionFileModel());
    // The answer says pdf: the back block gets it as it came, while the collection record holds it
    // in capitals.
    EXPECT_EQ(c->collectionFileModel()->fileFormat, "PDF");
    ASSERT_TRUE(c->session());
    EXPECT_EQ(c->session()->fileStatusArray(), (std::vector<int>{2, 0, 0}));
    // Laid out at once: page views for the pages in view, empty until
    // their files arrive.
    EXPECT_FALSE(c->pageViews().empty());

    // The report may reach the server some time after the opening, so it is waited for and not
    // read at once.
    ASSERT_TRUE(waitFor([&] { return readReports() == 1; }));
    const auto report = server_.requestsTo("/api/client_api2.php").front();
    EXPECT_EQ(report.param("act"), "read");
    EXPECT_EQ(report.param("type"), "1");
    EXPECT_EQ(report.param("p_code"), "123");
    EXPECT_EQ(report.param("token"), "");
    EXPECT_EQ(report.param("client"), "1");

    // The opener answers again at a change of the network: nothing happens.
    answer("123", "An online document", "pdf");
    // A second report could be seen only if it had time to arrive, hence the 200 ms before the
    // counts are checked again.
    pump(200);
    EXPECT_EQ(backs.size(), 1u);
    EXPECT_EQ(readReports(), 1);
    EXPECT_EQ(database_->searchHistoryFileModel().size(), 1u);
}

TEST_F(ControllerOnline, LocalXdfTakesItsCodeFromTheDescription) {
    const QString folder = writeFolder("456", 2);
    std::vector<std::pair<QString, QString>> backs;
    std::unique_ptr<MuDocumentController> c(MuDocumentController::initWithTypePath(
        "local-xdf", folder, [&](const QString& n, const QString& f) { backs.push_back({n, f}); }));
    c->resize(800, 640);
    c->show();
    ASSERT_TRUE(FakeOpener::last);
    EXPECT_EQ(FakeOpener::last->askedPath, folder);
    // The path alone does not give the code: p_code stays empty until the opener answers with 456,
    // and the history row is then found under that code.
    EXPECT_TRUE(c->p_code().isEmpty());
    EXPECT_EQ(c->indicatorView(), nullptr);  // only web openings show one
    answer("456", "Packed", "pdf");
    EXPECT_EQ(c->p_code(), "456");
    ASSERT_EQ(backs.size(), 1u);
    // The format given back is xdf although the opener answered pdf; a web opening passes on the
    // format of the answer.
    EXPECT_EQ(backs[0], (std::pair<QString, QString>("Packed", "xdf")));
    EXPECT_EQ(database_->searchHistoryFileModelWithFileName("456", "local-xdf").size(), 1u);
    ASSERT_TRUE(waitFor([&] { return readReports() == 1; }));
}

TEST_F(ControllerOnline, AMissingSizeListOpensWithoutPages) {
    QDir().mkpath(QString::fromStdString(cacheRoot()) + "/789");
    std::unique_ptr<MuDocumentController> c(MuDocumentController::initWithTypePId("web", "789", {}));
    c->resize(800, 640);
    c->show();
    answer("789", "No sizes", "pdf");
    EXPECT_EQ(c->pageCount(), 0);
    EXPECT_TRUE(c->pageViews().empty());
    EXPECT_EQ(c->toolView()->pageLabel()->text(), " / 0");
}

TEST_F(ControllerOnline, FailuresAlertAndALaterSuccessStillOpens) {
    struct Case {
        const char* type;
        const char* message;
    } cases[] = {{"web", "文档无法打开。"}, {"local-xdf", "xdf 文件解析错误!"}};
    for (const Case& k : cases) {
        alerts_.clear();
        // Prepared for the late answer at the end of the round; the failure before it does not
        // depend on the folder.
        writeFolder("321", 1);
        int backs = 0;
        auto back = [&](const QString&, const QString&) { ++backs; };
        std::unique_ptr<MuDocumentController> c(
            std::string(k.type) == "web" ? MuDocumentController::initWithTypePId(k.type, "321", back)
                                         : MuDocumentController::initWithTypePath(k.type, "/nowhere", back));
        c->resize(800, 640);
        c->show();
        ASSERT_TRUE(FakeOpener::last && FakeOpener::last->failed);
        FakeOpener::last->failed();
        pump(50);
        ASSERT_EQ(alerts_.size(), 1u) << k.type;
        EXPECT_EQ(alerts_[0], k.message);
        EXPECT_EQ(c->indicatorView(), nullptr);
        EXPECT_EQ(backs, 0);
        // A failure does not close the opening: the late answer calls the block for the first
        // time, and a failure after that raises no second alert, so the count stays at 1.
        answer("321", "Late", "pdf");
        EXPECT_EQ(backs, 1) << k.type;
        // Once open, a failure report is no longer news.
        FakeOpener::last->failed();
        EXPECT_EQ(alerts_.size(), 1u);
    }
}

TEST_F(ControllerOnline, ACodeThatCannotNameAFolderIsRefused) {
    std::unique_ptr<MuDocumentController> c(MuDocumentController::initWithTypePId("web", "x", {}));
    c->show();
    // The code in the answer counts here, not the x that was asked for. Joined to the cache root,
    // ../escape would lead to its parent, so it is handled like a failure: one alert, no document
    // and no folder.
    answer("../escape", "Bad", "pdf");
    EXPECT_EQ(alerts_.size(), 1u);
    EXPECT_FALSE(c->docRef());
    EXPECT_FALSE(QDir(QString::fromStdString(cacheRoot()) + "/../escape").exists());
}

}  // namespace

namespace {

// The service's own opener: what it cannot open is told, not left silent.
TEST_F(ControllerOnline, TheServiceOpenerReportsWhatItCannotOpen) {
    // Drops the factory that SetUp installed. The first case then gives the opener a folder that
    // exists but has nothing in it, the second a code that leads out of the cache folder.
    MuDocumentController::setOpenerFactory(nullptr);
    const QString empty = QString::fromStdString(temp("unpacked"));
    QDir().mkpath(empty);
    struct Case {
        const char* type;
        QString target;
        const char* message;
    } cases[] = {{"local-xdf", empty, "xdf 文件解析错误!"}, {"web", "../outside", "文档无法打开。"}};
    for (const Case& k : cases) {
        alerts_.clear();
        std::unique_ptr<MuDocumentController> c(
            std::string(k.type) == "web" ? MuDocumentController::initWithTypePId(k.type, k.target, {})
                                         : MuDocumentController::initWithTypePath(k.type, k.target, {}));
        c->resize(800, 640);
        c->show();
        pump(50);
        ASSERT_EQ(alerts_.size(), 1u) << k.type;
        EXPECT_EQ(alerts_[0], k.message);
        EXPECT_FALSE(c->docRef());
    }
}

}  // namespace
