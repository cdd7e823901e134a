/*
 * Runs readerTool against a local fixture server, an isolated home folder and a fake reachability
 * status. httpMessage leaves a rule with the shared Reachability; its later report opens from the
 * cache folder, asks /doc.php for the description or tells the delegate, while httpMessageWithPath
 * starts from a folder already on disk. An opening ends in the done block, which mostly comes from
 * recorder() and fills a vector. Tests that expect an opening wait with waitOpened(), and those
 * that expect none call settle() first. The status and the HTTP tool are shared by the whole
 * process, so SetUp and TearDown must put them in order around each test.
 */
#include "service/reader_tool.h"

#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"
#include "platform/paths.h"
#include "platform/reachability.h"
#include "platform/user_defaults.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/session_manager_tool.h"
#include "tests/engine/ybs/ybs_folder.h"
#include "tests/service/server_suite.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using service::readerTool;
using service::readerToolDelegate;

// XML 1.0 forbids the raw \x02 byte, so a description with this heading also shows that the opener
// copes with it.
const QByteArray kHeading = "五、交易所层面-深交所主板、中小板\x02的审议程序要求";
// Differs from kHeading only by the missing "、" between 主板 and 中小板; the \x02 stays.
const QByteArray kFixedHeading = "五、交易所层面-深交所主板中小板\x02的审议程序要求";

// A description of two groups and three pages, as the document API gives it.
QByteArray description(const QByteArray& code, const QByteArray& name = "一份文档") {
    // In a page entry <e> is the group and <p> the place inside it, so page 3 is the first page of
    // group 2. The sizes are made up, which does no harm as long as no page file is fetched.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
           "<p_id>77</p_id><p_code>" + code + "</p_code><p_name>" + name + "</p_name>"
           "<p_pic>http://127.0.0.1/cover.png</p_pic><p_doc_format>pdf</p_doc_format>"
           "<p_pagecount>3</p_pagecount><p_ebthost>http://127.0.0.1:1</p_ebthost><p_swf>s1</p_swf>\n"
           "<p_struct>\n"
           "  <h n=\"1\">100</h><h n=\"2\">120</h>\n"
           "  <p n=\"1\"><w>600</w><h>800</h><l>500</l><e>1</e><p>1</p></p>\n"
           "  <p n=\"2\"><w>600</w><h>800</h><l>700</l><e>1</e><p>2</p></p>\n"
           "  <p n=\"3\"><w>500</w><h>700</h><l>900</l><e>2</e><p>1</p></p>\n"
           "</p_struct>\n</root>";
}

// A file that can't be opened gives an empty array, so a comparison with expected content fails
// instead of crashing. A missing file and an empty one look the same here.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Opened {
    QStringList texts;  // the seven texts in their order (the document aside)
    // Stays -1 if the pages were not counted or MuPDF failed to count them.
    int pageCount = -1;
};

// Counts on the calling thread, so no MuPDF job may be running with the same context, which two
// threads must not use at once. The document must not be null.
int pageCountOf(const std::shared_ptr<pages::MuDocRef>& doc) {
    // The queue is idle here: the opener has just synchronised with it.
    pages::mupdfQueue()->sync([] {});
    int count = -1;
    fz_context* ctx = pages::mupdfContext();
    // A MuPDF error jumps to fz_catch, so a broken document shows up as -1 in a failed expectation
    // and does not end the whole run.
    fz_try(ctx) { count = fz_count_pages(ctx, doc->doc()); }
    fz_catch(ctx) { count = -1; }
    return count;
}

// home_ is a member, so the isolated home exists before SetUp asks for the cache root and is
// removed only after TearDown.
class ReaderToolTest : public service_test::ServerSuite {
protected:
    // This hides the base class's function of the same name, so it has to call it. The two
    // parameterised fixtures below inherit it as suites of their own, so startMuPDF() must bear
    // being called more than once in a process.
    static void SetUpTestSuite() {
        pages::startMuPDF();
        ServerSuite::SetUpTestSuite();
    }
    void SetUp() override {
        ServerSuite::SetUp();
        // The addresses must point at the fixture server before the shared HttpTool reloads its
        // settings, or requests could still go to the old ones.
        server_->pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        // The token is stored in its DocBase64 form, while the request is expected to carry plain
        // "tok-1".
        platform::UserDefaults::standard().setValue(
            "USER_CONFIG_TOKEN_ID", service::DocBase64::base64StringFromText(QStringLiteral("tok-1")).toStdString());
        setStatus(2);
        root_ = QString::fromStdString(platform::cacheRoot());
    }
    void TearDown() override {
        // Lets go of answers still held if a test stopped early. The fake status outlives the
        // fixture, so it is cleared here for the next test.
        server_->release();
        platform::Reachability::shared().clearFakeStatus();
    }

    // A change of reachability, as the system would report it.
    void setStatus(int status) {
        // Asking for the status already in force goes through another one first: 2 while at 2 sets
        // 0 and then 2. A live watcher hears both steps, so a test that counts openings must know
        // the status it starts from.
        auto& r = platform::Reachability::shared();
        if (r.status() == status)
            r.setFakeStatus(status == 0 ? 2 : 0);  // to make the next one a change
        r.setFakeStatus(status);
    }

    // The block keeps a reference to `opened`, so the vector must exist for as long as an opening
    // can still report. The pages are counted inside the callback, while the document is certainly
    // held.
    readerTool::DoneBlock recorder(std::vector<Opened>& opened) {
        return [&opened](const QString& code, const QString& title, const QString& path,
                         const std::shared_ptr<pages::MuDocRef>& doc, const QString& pId, const QString& image,
                         const QString& title2, const QString& format) {
            opened.push_back({{code, title, path, pId, image, title2, format}, pageCountOf(doc)});
        };
    }
    // `count` is a minimum. A test that needs an exact number has to call settle() and check the
    // size afterwards.
    bool waitOpened(const std::vector<Opened>& opened, std::size_t count = 1) {
        return service_test::waitFor([&] { return opened.size() >= count; }, 5000);
    }
    // Turns of the main loop and the MuPDF queue, for cases where nothing should happen.
    void settle() {
        // Work can hop between the two sides: an event queues a MuPDF job, and that job posts an
        // event back. Five rounds follow several such hops, and the last ten turns deliver what
        // the final job posted.
        for (int i = 0; i < 5; ++i) {
            for (int k = 0; k < 10; ++k)
                service_test::pumpEvents();
            pages::mupdfQueue()->sync([] {});
        }
        for (int k = 0; k < 10; ++k)
            service_test::pumpEvents();
    }
    QString folder(const QString& code) const { return root_ + "/" + code; }
    // Counts since the log was last cleared. openOnce() clears it, so after that call only new
    // requests show.
    int infoRequests() const {
        int n = 0;
        for (const auto& r : server_->requestsTo("/doc.php"))
            n += r.act() == QLatin1String("info");
        return n;
    }
    // Everything under the home folder, to show that nothing was written.
    QStringList filesUnderHome() const {
        // Folders are listed as well as files, so even an empty folder left behind makes two lists
        // differ.
        QStringList files;
        QDirIterator it(QString::fromStdString(home_.dir().str()), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // QDirIterator promises no order, so two lists can be compared only once sorted.
        files.sort();
        return files;
    }
    // Opens `code` online once so its cache folder is complete.
    void openOnce(const QByteArray& code) {
        // Needs the online status that SetUp leaves. The tool dies on return and its rule with it,
        // so later status changes are not answered by this opening too. A failed ASSERT leaves
        // only this function, and the calling test goes on.
        server_->registerDocument(QString::fromLatin1(code), description(code));
        readerTool tool;
        std::vector<Opened> opened;
        tool.httpMessage(QString::fromLatin1(code), recorder(opened));
        ASSERT_TRUE(waitOpened(opened));
        server_->clearLog();
    }

    service_test::IsolatedHome home_;
    QString root_;
};

TEST_F(ReaderToolTest, OnlineWithoutACacheFetchesWritesAndOpens) {
    server_->registerDocument("doc-a", description("doc-a"));
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-a", recorder(opened));
    EXPECT_TRUE(opened.empty());  // the first report comes later
    ASSERT_TRUE(waitOpened(opened));

    const auto requests = server_->requestsTo("/doc.php");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].param("act"), "info");
    EXPECT_EQ(requests[0].param("p_code"), "doc-a");
    EXPECT_EQ(requests[0].param("token"), "tok-1");
    EXPECT_EQ(requests[0].param("client"), "1");

    EXPECT_TRUE(readerTool::isCompleteCacheFolder(folder("doc-a")));
    EXPECT_EQ(readAll(folder("doc-a") + "/docSrc.xml"), description("doc-a"));
    const QString path = folder("doc-a") + "/doc.ybs";
    // The name stands twice because the done block gets a title in two places, and both are filled
    // from <p_name>.
    EXPECT_EQ(opened[0].texts,
              (QStringList{"doc-a", "一份文档", path, "77", "http://127.0.0.1/cover.png", "一份文档", "pdf"}));
    // The three pages come from the description alone; no page file was registered with the
    // server.
    EXPECT_EQ(opened[0].pageCount, 3);
    EXPECT_EQ(tool.filePath(), path);
    EXPECT_EQ(tool.filename(), "doc.ybs");
    EXPECT_EQ(tool.http(), server_->httpUrl() + "/p-doc-a.html");
}

TEST_F(ReaderToolTest, AnUnknownStatusCountsAsReachable) {
    // No backend, or no report yet: the online rule runs.
    server_->registerDocument("doc-u", description("doc-u"));
    setStatus(platform::Reachability::kUnknown);
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-u", recorder(opened));
    ASSERT_TRUE(waitOpened(opened));
    EXPECT_EQ(infoRequests(), 1);
}

TEST_F(ReaderToolTest, OnlineWithACompleteFolderSendsNoRequest) {
    openOnce("doc-b");
    // A fresh tool has none of the first one's fields, so the title and format checked below must
    // have been read back from the folder.
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-b", recorder(opened));
    ASSERT_TRUE(waitOpened(opened));
    EXPECT_EQ(infoRequests(), 0);
    EXPECT_EQ(opened[0].pageCount, 3);
    // The fields come from "message.plist".
    EXPECT_EQ(tool.title(), "一份文档");
    EXPECT_EQ(tool.p_doc_format(), "pdf");
}

TEST_F(ReaderToolTest, OnlineWithOneFileMissingFetchesAgain) {
    openOnce("doc-c");
    // doc.ybs is still there, so the missing description alone makes the folder incomplete and
    // brings the request back.
    QFile::remove(folder("doc-c") + "/docSrc.xml");
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-c", recorder(opened));
    ASSERT_TRUE(waitOpened(opened));
    EXPECT_EQ(infoRequests(), 1);
    EXPECT_EQ(readAll(folder("doc-c") + "/docSrc.xml"), description("doc-c"));
}

// Offline: what each delegate hears and whether the document opens.
struct OfflineCase {
    const char* name;
    bool folderExists;
    // Read only when folderExists is true.
    bool folderComplete;
    bool downloadOffTheNet;  // the delegate answers to it
    bool offTheNet;
    bool opens;
    // The expected calls in order, each ended by ";", so a repeated call would show as well.
    const char* heard;
};

class ReaderToolOfflineTest : public ReaderToolTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(ReaderToolOfflineTest, FollowsTheOfflineRule) {
    const OfflineCase& c = GetParam();
    const QByteArray code = QByteArray("off-") + c.name;
    // The folder has to be filled while the status is still online, since openOnce() fetches from
    // the server; only then does the test go offline.
    if (c.folderExists) {
        openOnce(code);
        if (!c.folderComplete)
            QFile::remove(folder(code) + "/doc.ybs");
    }
    setStatus(0);
    auto delegate = std::make_shared<readerToolDelegate>();
    std::string heard;
    // A handler left unset stands for a delegate that does not answer to that message, and the
    // opener must then carry on without it.
    if (c.downloadOffTheNet)
        delegate->DownloadOfftheNet = [&heard] { heard += "DownloadOfftheNet;"; };
    if (c.offTheNet)
        delegate->OfftheNet = [&heard] { heard += "OfftheNet;"; };
    readerTool tool;
    tool.setDelegate(delegate);
    std::vector<Opened> opened;
    tool.httpMessage(QString::fromLatin1(code), recorder(opened));
    settle();
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(infoRequests(), 0);
}

// The folder decides between silence and a message: in "no_index" it exists without doc.ybs, so
// nothing opens and OfftheNet stays quiet although it is set, while in "no_folder" the same
// delegate hears it. The names become part of the test names, so they keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderToolOfflineTest,
    ::testing::Values(OfflineCase{"cached", true, true, false, true, true, ""},
                      OfflineCase{"no_index", true, false, false, true, false, ""},
                      OfflineCase{"no_folder", false, false, false, true, false, "OfftheNet;"},
                      OfflineCase{"no_folder_no_delegate_message", false, false, false, false, false, ""},
                      // Answering to DownloadOfftheNet stops the rule, even with a usable cache.
                      OfflineCase{"download_message", true, true, true, true, false, "DownloadOfftheNet;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderToolTest, AFailedRequestTellsTheDelegate) {
    // The lambda is called on the spot and serves only to build a Fault with one field changed.
    server_->setFault("/doc.php", [] {
        fixture::Fault f;
        f.status = 500;
        return f;
    }());
    auto delegate = std::make_shared<readerToolDelegate>();
    int offTheNet = 0;
    delegate->OfftheNet = [&offTheNet] { ++offTheNet; };
    readerTool tool;
    tool.setDelegate(delegate);
    std::vector<Opened> opened;
    tool.httpMessage("doc-fail", recorder(opened));
    ASSERT_TRUE(service_test::waitFor([&] { return offTheNet > 0; }));
    // The wait above ends at the first call; settling afterwards is what lets the check for
    // exactly 1 catch a second one.
    settle();
    EXPECT_EQ(offTheNet, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(QFileInfo::exists(folder("doc-fail")));
}

TEST_F(ReaderToolTest, TheKnownHeadingIsStoredFixed) {
    server_->registerDocument("doc-h", description("doc-h", kHeading));
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-h", recorder(opened));
    ASSERT_TRUE(waitOpened(opened));
    // "、" takes three bytes in UTF-8, so the stored file is three bytes shorter than what the
    // server sent, and otherwise identical.
    const QByteArray stored = readAll(folder("doc-h") + "/docSrc.xml");
    EXPECT_EQ(stored, description("doc-h", kFixedHeading));
    EXPECT_TRUE(stored.contains('\x02'));
    EXPECT_EQ(opened[0].texts[1], QString::fromUtf8(kFixedHeading));
}

TEST_F(ReaderToolTest, AnAnswerForAnotherCodeSplitsTheFolderAndDoesNotOpen) {
    // The request asks for "asked", but <p_code> in the answer says "answered".
    server_->registerDocument("asked", description("answered"));
    QDir().mkpath(folder("asked"));  // left by an earlier opening
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("asked", recorder(opened));
    // No opening will come to wait for, so a file in the requested folder serves as the sign that
    // writing is under way.
    ASSERT_TRUE(service_test::waitFor([&] { return QFileInfo::exists(folder("asked") + "/pageSize.plist"); }));
    settle();
    EXPECT_TRUE(opened.empty());
    // These four follow the code in the answer, and the four lists further down follow the
    // requested code. The requested folder therefore stays incomplete.
    for (const char* name : {"docSrc.xml", "message.plist", "doc.ybs", "length.plist"}) {
        EXPECT_TRUE(QFileInfo::exists(folder("answered") + "/" + name)) << name;
        EXPECT_FALSE(QFileInfo::exists(folder("asked") + "/" + name)) << name;
    }
    for (const char* name : {"httpSource.plist", "headStatus.plist", "pageStatus.plist", "pageSize.plist"})
        EXPECT_TRUE(QFileInfo::exists(folder("asked") + "/" + name)) << name;
}

// Answers that must write nothing and open nothing.
struct BadAnswer {
    const char* name;
    // A function and not a finished response, so the answer is built only when the server handles
    // the request.
    std::function<fixture::Response()> response;
};

class ReaderToolBadAnswerTest : public ReaderToolTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(ReaderToolBadAnswerTest, WritesNothing) {
    // Taken after SetUp, so anything that wrote is in both lists.
    const QStringList before = filesUnderHome();
    const auto make = GetParam().response;
    // The handler holds its own copy of `make` and does not depend on this test's locals.
    server_->onAct("/doc.php", "info", [make](const fixture::Request&) { return make(); });
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-bad", recorder(opened));
    // Waits until the request has been made; without this the test could pass before any answer
    // was looked at.
    ASSERT_TRUE(service_test::waitFor([&] { return infoRequests() == 1; }));
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(filesUnderHome(), before);
}

// Well formed and with a usable code, so only the nesting, 500 <a> elements inside the root, gives
// a reason to refuse it.
std::string deepXml() {
    std::string xml = "<root><p_code>deep</p_code>";
    for (int i = 0; i < 500; ++i)
        xml += "<a>";
    for (int i = 0; i < 500; ++i)
        xml += "</a>";
    return xml + "</root>";
}

// Each answer breaks one step of the way in. "not_codec" is sound XML sent without the encoding,
// "not_xml" lacks the closing root tag, and the two dotted codes would name a folder outside the
// cache root.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReaderToolBadAnswerTest,
    ::testing::Values(
        BadAnswer{"not_utf8", [] { return fixture::Response::text("\xff\xfe\x80"); }},
        BadAnswer{"not_codec", [] { return fixture::Response::text("<root><p_code>x</p_code></root>"); }},
        BadAnswer{"codec_of_bad_utf8", [] { return fixture::Response::codec("<root><p_code>\xff</p_code></root>"); }},
        BadAnswer{"not_xml", [] { return fixture::Response::codec("<root><p_code>x</p_code>"); }},
        BadAnswer{"deep", [] { return fixture::Response::codec(QByteArray::fromStdString(deepXml())); }},
        BadAnswer{"no_code", [] { return fixture::Response::codec("<root><p_name>x</p_name></root>"); }},
        BadAnswer{"escaping_code", [] { return fixture::Response::codec(description("../escaped")); }},
        BadAnswer{"dot_dot_code", [] { return fixture::Response::codec(description("..")); }},
        BadAnswer{"split_code",
                  [] { return fixture::Response::codec("<root><p_code>a</p_code><p_code>b</p_code></root>"); }},
        BadAnswer{"empty", [] { return fixture::Response::text(""); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderToolTest, AHostileRequestedCodeSendsNothing) {
    // The code becomes a folder name under the cache root: ".." would leave it, "a/b" would land
    // inside another folder, and a null string would name the root itself.
    for (const QString code : {QStringLiteral("../x"), QStringLiteral(".."), QStringLiteral("a/b"), QString()}) {
        readerTool tool;
        std::vector<Opened> opened;
        tool.httpMessage(code, recorder(opened));
        settle();
        EXPECT_TRUE(opened.empty());
    }
    // Counts requests of every kind, over all four codes together.
    EXPECT_EQ(server_->requestCount(), 0);
}

TEST_F(ReaderToolTest, AnUnpackedContainerOpensWithoutTheNetwork) {
    // The unpacked folder brings its description; the heading stays as it is on disk.
    const QByteArray xml = description("xdf-1", kHeading);
    const QString unpacked = folder("xdf-1");
    QDir().mkpath(unpacked);
    {
        // The inner block closes the file, and so flushes it, before the opener reads it.
        QFile f(unpacked + "/docSrc.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessageWithPath(unpacked, recorder(opened));
    ASSERT_TRUE(waitOpened(opened));
    EXPECT_EQ(server_->requestCount(), 0);
    EXPECT_EQ(tool.fileNumber(), "xdf-1");
    EXPECT_EQ(opened[0].pageCount, 3);
    // The heading is corrected in the title handed to the block, while the file keeps its bytes.
    EXPECT_EQ(opened[0].texts[1], QString::fromUtf8(kFixedHeading));
    EXPECT_EQ(readAll(unpacked + "/docSrc.xml"), xml);  // never rewritten
    // The folder held only docSrc.xml, so opening it has added the other files a complete folder
    // needs.
    EXPECT_TRUE(readerTool::isCompleteCacheFolder(unpacked));
}

TEST_F(ReaderToolTest, AnUnpackedContainerWithoutAUsableDescriptionOpensNothing) {
    const struct {
        const char* name;
        QByteArray xml;  // empty: no file
    } cases[] = {{"missing", {}},
                 {"no-code", "<root><p_name>x</p_name></root>"},
                 {"escaping-code", description("../../x")},
                 {"not-utf8", "<root><p_code>\xff</p_code></root>"}};
    for (const auto& c : cases) {
        const QString unpacked = QString::fromStdString(home_.dir().file(c.name));
        QDir().mkpath(unpacked);
        // The "missing" case has empty content and gets a folder without a description.
        if (!c.xml.isEmpty()) {
            QFile f(unpacked + "/docSrc.xml");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.xml);
        }
        // Taken once the description is written, so only what the opener adds can make a
        // difference.
        const QStringList before = filesUnderHome();
        readerTool tool;
        std::vector<Opened> opened;
        tool.httpMessageWithPath(unpacked, recorder(opened));
        settle();
        EXPECT_TRUE(opened.empty()) << c.name;
        EXPECT_EQ(filesUnderHome(), before) << c.name;
    }
}

TEST_F(ReaderToolTest, EveryChangeOfReachabilityOpensAgain) {
    server_->registerDocument("doc-r", description("doc-r"));
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-r", recorder(opened));
    ASSERT_TRUE(waitOpened(opened, 1));
    // The status is 2 here, so this is a single change and adds a single opening.
    setStatus(0);  // lost: the folder exists, so it opens from the cache
    ASSERT_TRUE(waitOpened(opened, 2));
    platform::Reachability::shared().setFakeStatus(2);  // back: the folder is complete
    ASSERT_TRUE(waitOpened(opened, 3));
    // Three openings, one request: the first report fetched the description, and the reports of 0
    // and then 2 both used the folder it left.
    EXPECT_EQ(infoRequests(), 1);
    for (const Opened& o : opened)
        EXPECT_EQ(o.pageCount, 3);
}

TEST_F(ReaderToolTest, AnAnswerForAGoneOpenerDoesNothing) {
    server_->registerDocument("doc-gone", description("doc-gone"));
    server_->setFault("/doc.php", [] {
        fixture::Fault f;
        // The server keeps the answer back until release(), which leaves time to destroy the tool
        // while its request is still open.
        f.hold = true;
        return f;
    }());
    std::vector<Opened> opened;
    {
        readerTool tool;
        tool.httpMessage("doc-gone", recorder(opened));
        // The request must have reached the server before the block ends, or the tool would be
        // gone without any answer on its way.
        ASSERT_TRUE(service_test::waitFor([&] { return server_->heldCount() == 1; }));
    }
    server_->release();
    settle();
    EXPECT_TRUE(opened.empty());
    // The late answer is dropped before anything is written, not just before the block is called.
    EXPECT_FALSE(QFileInfo::exists(folder("doc-gone")));
    // Its rule went with it: a change of reachability finds no one.
    setStatus(0);
    settle();
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReaderToolTest, PageFilesOfTheOpenedDocumentArriveAndDraw) {
    using namespace ybs_fixtures;
    // One group of one 100 x 100 page holding a red square, served at the
    // addresses the cache-folder writer makes from the description.
    const Bytes header = headerFile({}, 0, 2000, 0, 2000);
    // The page is 2000 units wide for 100 pixels, so 20 units make a pixel and the square runs
    // from pixel 10 to pixel 90. The centre is red and a white margin remains.
    ShapeBuilder square;
    square.styles(-1, 1, -1).rect(200, 200, 1800, 1800);
    const Bytes page = pageFile(pageStream(
        concat({defineShape(1, 1, {Fill::solid({255, 0, 0})}, {}, square), placeObject2(1, 1, Mat{})})));
    // The byte counts are part of the addresses as well as of the description, so they must be the
    // real sizes of the two files.
    const QByteArray hsize = QByteArray::number(qsizetype(header.size()));
    const QByteArray psize = QByteArray::number(qsizetype(page.size()));
    // The address reads group, page, byte count and the <p_swf> text, with page 0 for the group's
    // header. A page file of 150 bytes would be "1-1-150-s9".
    server_->registerEbt("1-0-" + hsize + "-s9", QByteArray(reinterpret_cast<const char*>(header.data()), qsizetype(header.size())));
    server_->registerEbt("1-1-" + psize + "-s9", QByteArray(reinterpret_cast<const char*>(page.data()), qsizetype(page.size())));
    const QByteArray xml = "<root><p_code>doc-draw</p_code><p_name>d</p_name><p_pagecount>1</p_pagecount><p_ebthost>" +
                           server_->httpUrl().toUtf8() + "</p_ebthost><p_swf>s9</p_swf><p_struct><h n=\"1\">" + hsize +
                           "</h><p n=\"1\"><w>100</w><h>100</h><l>" + psize + "</l><e>1</e><p>1</p></p></p_struct></root>";
    server_->registerDocument("doc-draw", xml);

    readerTool tool;
    std::vector<Opened> opened;
    std::shared_ptr<pages::MuDocRef> document;
    // recorder() keeps only texts and a count, but this test has to hold the document itself for
    // drawing. The empty entry is there for waitOpened() to count.
    tool.httpMessage("doc-draw", [&](const QString&, const QString&, const QString&,
                                     const std::shared_ptr<pages::MuDocRef>& doc, const QString&, const QString&,
                                     const QString&, const QString&) {
        document = doc;
        opened.push_back({});
    });
    ASSERT_TRUE(waitOpened(opened));

    // The document view's part: the lists of the folder into a downloader.
    const QString dir = folder("doc-draw");
    const auto sources = platform::readPlistDictionary((dir + "/httpSource.plist").toStdString());
    const auto lengths = platform::readPlistDictionary((dir + "/length.plist").toStdString());
    // Both are dereferenced below, so a list that can't be read must stop the test here.
    ASSERT_TRUE(sources && lengths);
    const QString headAddress = QString::fromStdString(*sources->at("head").asArray()->at(0).asString());
    const QString pageAddress = QString::fromStdString(*sources->at("page").asArray()->at(0).asString());
    service::SessionManagerTool pagesTool;
    // The lengths and one status entry each for the single header and the single page are set
    // before the first download.
    pagesTool.setFileLengthDict(*lengths);
    pagesTool.setHeadStatusArray({0});
    pagesTool.setFileStatusArray({0});
    // Failures are recorded with their text, so they end the wait at once and show up in the
    // comparison below.
    std::vector<std::string> done;
    pagesTool.downloadWith(headAddress, "h.ebt", dir + "/1", -1, 0, [&](int) { done.push_back("head"); },
                           [&](const service::HttpError& e) { done.push_back("head failed " + e.description.toStdString()); },
                           {}, {});
    ASSERT_TRUE(service_test::waitFor([&] { return !done.empty(); }));
    // Started only after the header has reported, which fixes the order expected in `done`.
    pagesTool.downloadWith(pageAddress, "1.ebt", dir + "/1", 0, [&](int) { done.push_back("page"); },
                           [&](const service::HttpError& e) { done.push_back("page failed " + e.description.toStdString()); },
                           {}, {}, {});
    ASSERT_TRUE(service_test::waitFor([&] { return done.size() == 2; }));
    EXPECT_EQ(done, (std::vector<std::string>{"head", "page"}));

    // Lets queued MuPDF jobs finish before this thread draws with the context. The document was
    // opened before its page files arrived, so drawing has to pick them up from the folder now.
    pages::mupdfQueue()->sync([] {});
    Rendered image;
    std::string error;
    ASSERT_TRUE(renderPage(pages::mupdfContext(), document->doc(), 0, 1.0f, image, &error)) << error;
    // The limits leave room for small colour differences. Pixel (2, 2) lies in the margin outside
    // the square, which begins at pixel 10.
    const Rendered::Px centre = image.at(image.width / 2, image.height / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    EXPECT_TRUE(image.isWhite(2, 2));
}

TEST_F(ReaderToolTest, ANewOpeningReplacesTheRuleOfTheLast) {
    openOnce("doc-1");
    openOnce("doc-2");
    readerTool tool;
    std::vector<Opened> opened;
    tool.httpMessage("doc-1", recorder(opened));
    // No events run between the two calls, so the first rule is replaced before its first report.
    // Both folders are complete, so a rule left over for "doc-1" would open too and make the size
    // 2.
    tool.httpMessage("doc-2", recorder(opened));
    ASSERT_TRUE(waitOpened(opened, 1));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].texts[0], "doc-2");
}

}  // namespace
