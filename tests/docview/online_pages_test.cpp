// Page files of an online document in the document view: the group lookup,
// on-demand fetches with their failure report, and the fetch of all files
// before print, save as XDF and find.
#include "docview_test_support.h"
#include "text_pdf.h"

#include "docview/klv_search_view.h"
#include "docview/online_page_plan.h"
#include "engine/xdf/xdf_ref.h"
#include "platform/main_queue.h"
#include "service/http_tool.h"
#include "service/session_manager_tool.h"
#include "tests/support/fixture_server/fixture_server.h"
#include "widgets/simple_views.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>

using namespace docview;
using namespace docview_test;
using platform::PlistArray;
using platform::PlistDict;

namespace {

TEST(OnlinePagePlan, GroupLookupAndAddresses) {
    const struct {
        const char* name;
        PlistDict source;
        int page;
        int group;  // -1: no plan
    } cases[] = {
        {"first group", {{"ebtNumber", PlistArray{"3", "5"}}, {"head", PlistArray{"h1", "h2"}}, {"page", PlistArray{"a", "b", "c", "d"}}}, 1, 0},
        {"bound equal to the page number is the next group", {{"ebtNumber", PlistArray{"3", "5"}}, {"head", PlistArray{"h1", "h2"}}, {"page", PlistArray{"a", "b", "c", "d"}}}, 2, 1},
        {"numbers as well as texts", {{"ebtNumber", PlistArray{3, 5}}, {"head", PlistArray{"h1", "h2"}}, {"page", PlistArray{"a", "b", "c", "d"}}}, 3, 1},
        {"beyond the last bound", {{"ebtNumber", PlistArray{"3", "5"}}, {"head", PlistArray{"h1", "h2"}}, {"page", PlistArray{"a", "b", "c", "d", "e"}}}, 4, -1},
        {"unsorted: the first that is larger", {{"ebtNumber", PlistArray{"9", "3"}}, {"head", PlistArray{"h1", "h2"}}, {"page", PlistArray{"a", "b"}}}, 1, 0},
        {"short head list", {{"ebtNumber", PlistArray{"3", "5"}}, {"head", PlistArray{"h1"}}, {"page", PlistArray{"a", "b", "c", "d"}}}, 2, -1},
        {"short page list", {{"ebtNumber", PlistArray{"3"}}, {"head", PlistArray{"h1"}}, {"page", PlistArray{"a"}}}, 1, -1},
        {"wrong types", {{"ebtNumber", "3"}, {"head", PlistArray{"h1"}}, {"page", PlistArray{"a"}}}, 0, -1},
        {"bound that is no number", {{"ebtNumber", PlistArray{PlistDict{}, "x", "4"}}, {"head", PlistArray{"h1", "h2", "h3"}}, {"page", PlistArray{"a"}}}, 0, 2},
        {"negative page", {{"ebtNumber", PlistArray{"3"}}, {"head", PlistArray{"h1"}}, {"page", PlistArray{"a"}}}, -1, -1},
        {"nothing", {}, 0, -1},
    };
    const PlistDict lengths{{"headFileLengthArray", PlistArray{"10", 20, 30}},
                            {"pageFileLengthArray", PlistArray{"1", "2", "3", "4"}}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto plan = pageFilePlan(tc.source, &lengths, "/c/123", tc.page);
        ASSERT_EQ(plan.has_value(), tc.group >= 0);
        if (!plan)
            continue;
        EXPECT_EQ(plan->header.group, tc.group);
        EXPECT_EQ(plan->header.folder, "/c/123/" + std::to_string(tc.group + 1));
        EXPECT_EQ(plan->fileName, std::to_string(tc.page + 1) + ".ebt");
        EXPECT_EQ(plan->address, *(*tc.source.at("page").asArray())[std::size_t(tc.page)].asString());
        EXPECT_EQ(plan->header.length, 10 * (tc.group + 1));
    }
}

// A four-page online document of two groups (pages 1–2 and 3–4), its files
// served by the fixture server.
class OnlinePages : public DocViewTest {
protected:
    static constexpr int kPages = 4;

    void SetUp() override {
        DocViewTest::SetUp();
        server_.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        server_.onAct("/api/client_api2.php", "read", [](const fixture::Request&) {
            return fixture::Response::json("{\"status\":1}");
        });
        server_.on("*", "/annotate.php", [](const fixture::Request&) { return fixture::Response::json("{}"); });
        platform::writePlistDictionary(cacheRoot() + "/setupInfo.plist", {{"ombrelux-default-keepLocation", "NO"}});
        folder_ = QString::fromStdString(cacheRoot()) + "/777";
        QDir().mkpath(folder_);
        PlistArray sizes, statuses, heads, pages, headLengths, pageLengths;
        for (int g = 0; g < 2; ++g) {
            heads.push_back((server_.httpUrl() + QStringLiteral("/h%1").arg(g + 1)).toStdString());
            headLengths.push_back(std::to_string(header(g).size()));
            statuses.push_back(0);
        }
        writeList("headStatus.plist", statuses);
        statuses.clear();
        for (int p = 0; p < kPages; ++p) {
            sizes.push_back(PlistDict{{"width", "600"}, {"height", "800"}, {"number", std::to_string(p)}});
            pages.push_back((server_.httpUrl() + QStringLiteral("/p%1").arg(p + 1)).toStdString());
            pageLengths.push_back(std::to_string(pageFile(p).size()));
            statuses.push_back(0);
        }
        writeList("pageSize.plist", sizes);
        writeList("pageStatus.plist", statuses);
        platform::writePlistDictionary(folder_.toStdString() + "/httpSource.plist",
                                       {{"ebtNumber", PlistArray{"3", "5"}}, {"head", heads}, {"page", pages}});
        platform::writePlistDictionary(folder_.toStdString() + "/length.plist",
                                       {{"headFileLengthArray", headLengths}, {"pageFileLengthArray", pageLengths}});
        // The pages' words: the view's document stands in for the ybs one.
        std::vector<TextPage> text(kPages);
        text[2].text = "needle";
        ASSERT_TRUE(writeTextPdf(folder_.toStdString() + "/doc.pdf", text));
        for (int g = 0; g < 2; ++g)
            server_.serveBytes(QStringLiteral("/h%1").arg(g + 1).toUtf8(), header(g));
        for (int p = 0; p < kPages; ++p)
            server_.serveBytes(QStringLiteral("/p%1").arg(p + 1).toUtf8(), pageFile(p));
    }
    void TearDown() override {
        c_.reset();
        MuDocumentController::setPrintDialogSeam(nullptr);
        MuDocumentController::setSaveDialogSeam(nullptr);
        DocViewTest::TearDown();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
    }

    static QByteArray header(int g) { return QByteArray("header of group ") + QByteArray::number(g + 1); }
    static QByteArray pageFile(int p) { return QByteArray("page file ") + QByteArray::number(p + 1).repeated(10); }
    QString pagePath(int p) const { return folder_ + QStringLiteral("/%1/%2.ebt").arg(p < 2 ? 1 : 2).arg(p + 1); }
    QString headerPath(int g) const { return folder_ + QStringLiteral("/%1/h.ebt").arg(g + 1); }

    void writeList(const char* name, const PlistArray& list) {
        QFile f(folder_ + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(platform::plistValueXml(platform::PlistValue(list))));
    }
    void place(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void placeAll() {
        for (int g = 0; g < 2; ++g)
            place(headerPath(g), header(g));
        for (int p = 0; p < kPages; ++p)
            place(pagePath(p), pageFile(p));
    }

    struct Opener : DocumentOpener {
        explicit Opener(QString folder) : folder(std::move(folder)) {}
        void httpMessage(const QString& code, DoneBlock done) override {
            auto doc = pages::MuDocRef::create((folder + "/doc.pdf").toStdString());
            done(code, "Online", folder + "/doc.ybs", doc, "1", "", "Online", "pdf");
        }
        void httpMessageWithPath(const QString&, DoneBlock) override {}
        QString folder;
    };

    // A "web" controller of the document, opened in a 800 × 640 view that
    // shows pages 0 and 1.
    void open() {
        const QString folder = folder_;
        MuDocumentController::setOpenerFactory([folder] { return std::make_unique<Opener>(folder); });
        c_.reset(MuDocumentController::initWithTypePId("web", "777", {}));
        c_->resize(800, 640);
        c_->show();
        c_->resetupFrame(QRectF(0, 0, 800, 640));
        ASSERT_EQ(c_->pageCount(), kPages);
    }
    int requests(const char* path) const { return int(server_.requestsTo(path).size()); }
    bool rendered(int page) const {
        pages::MuPageView* view = c_->pageViewWithNumber(page);
        return view && !view->pageImage().isNull();
    }

    fixture::FixtureServer server_;
    QString folder_;
    std::unique_ptr<MuDocumentController> c_;
};

TEST_F(OnlinePages, VisiblePagesAreFetchedHeaderFirstAndRendered) {
    open();
    ASSERT_TRUE(c_->pageViewWithNumber(0));
    ASSERT_TRUE(waitFor([&] { return rendered(0); }));
    EXPECT_EQ(QFile(headerPath(0)).size(), header(0).size());
    EXPECT_EQ(QFile(pagePath(0)).size(), pageFile(0).size());
    EXPECT_EQ(requests("/h1"), 1);  // the group's header once, for both pages
    EXPECT_FALSE(QFile::exists(pagePath(3)));  // not in view
    c_->gotoPage(3);  // scrolled in: fetched and drawn
    ASSERT_TRUE(waitFor([&] { return rendered(3); }));
    EXPECT_EQ(requests("/h2"), 1);
    EXPECT_TRUE(alerts_.empty());
    EXPECT_TRUE(waitFor([&] { return QFile::exists(folder_ + "/FirstImage.png"); }));
}

TEST_F(OnlinePages, PresentFilesRenderWithoutTraffic) {
    placeAll();
    open();
    ASSERT_TRUE(waitFor([&] { return rendered(0); }));
    pump(50);
    EXPECT_EQ(requests("/h1") + requests("/p1") + requests("/p2"), 0);
}

TEST_F(OnlinePages, AMissingPageIsReportedOnceThenFetchedWhenMadeAgain) {
    server_.setFault("/p1", fixture::Fault{404});
    open();
    ASSERT_TRUE(waitFor([&] { return requests("/p1") >= 1; }));
    pump(100);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], QStringLiteral("页文件下载失败。"));
    EXPECT_FALSE(rendered(0));
    EXPECT_FALSE(QFile::exists(pagePath(0)));  // nothing half-written

    server_.clearFaults();
    delete c_->pageViewWithNumber(0);
    c_->boundsDidChangeNotification();  // the view is made again
    ASSERT_TRUE(waitFor([&] { return rendered(0); }));
    EXPECT_EQ(QFile(pagePath(0)).size(), pageFile(0).size());
    EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(OnlinePages, PrintFetchesEverythingFirst) {
    open();
    int printed = 0;
    MuDocumentController::setPrintDialogSeam([&](QPrinter&, QWidget*) {
        ++printed;
        // Every file is in by the time the dialog shows.
        for (int p = 0; p < kPages; ++p)
            EXPECT_TRUE(QFile::exists(pagePath(p)));
        EXPECT_TRUE(QFile::exists(headerPath(1)));
        return false;
    });
    c_->printPDFFile();
    ASSERT_TRUE(c_->progressView());
    EXPECT_TRUE(c_->progressView()->isVisible());
    EXPECT_EQ(c_->progressView()->geometry(), QRect(400 - 150, 320 - 50, 300, 100));
    ASSERT_TRUE(waitFor([&] { return printed == 1; }));
    EXPECT_FALSE(c_->progressView()->isVisible());
    EXPECT_DOUBLE_EQ(c_->progressView()->progress(), 1.0);
    EXPECT_FALSE(c_->allDownload());  // only find sets it

    // Again: all present, done at once.
    auto* overlay = c_->progressView();
    c_->printPDFFile();
    ASSERT_TRUE(waitFor([&] { return printed == 2; }));
    EXPECT_EQ(c_->progressView(), overlay);  // made once
    EXPECT_TRUE(alerts_.empty());
}

TEST_F(OnlinePages, AMissingHeaderFailsPrintAndSaveWithAnAlert) {
    server_.setFault("/h2", fixture::Fault{404});
    open();
    bool asked = false;
    MuDocumentController::setPrintDialogSeam([&](QPrinter&, QWidget*) { return asked = true; });
    MuDocumentController::setSaveDialogSeam([&](QWidget*, const QString&, const QString&) {
        asked = true;
        return QString();
    });
    c_->printPDFFile();
    ASSERT_TRUE(waitFor([&] { return alerts_.size() == 1; }));
    EXPECT_FALSE(c_->progressView()->isVisible());
    c_->saveFile();
    ASSERT_TRUE(waitFor([&] { return alerts_.size() == 2; }));
    EXPECT_FALSE(c_->progressView()->isVisible());
    // Find: the error, nothing searched, and the next change fetches again.
    c_->searchView()->searchTextField()->setText("needle");
    c_->controlTextDidChange();
    ASSERT_TRUE(waitFor([&] { return alerts_.size() == 3; }));
    EXPECT_FALSE(c_->progressView()->isVisible());
    EXPECT_FALSE(c_->allDownload());
    EXPECT_EQ(c_->searchPage(), -1);
    const int headerAsks = requests("/h2");
    server_.clearFaults();
    c_->controlTextDidChange();
    ASSERT_TRUE(waitFor([&] { return c_->searchPage() == 2; }));
    EXPECT_GT(requests("/h2"), headerAsks);
    pump(100);
    EXPECT_FALSE(asked);
    for (const QString& alert : alerts_)
        EXPECT_TRUE(alert.contains(QStringLiteral("404")) || alert.contains(QStringLiteral("Not Found")))
            << alert.toStdString();
}

TEST_F(OnlinePages, SaveAsXdfPacksTheCacheFolder) {
    open();
    const std::string target = temp("saved.xdf");
    QString suggested;
    MuDocumentController::setSaveDialogSeam([&](QWidget*, const QString& name, const QString& type) {
        suggested = name;
        EXPECT_EQ(type, "xdf");
        return QString::fromStdString(target);
    });
    c_->saveFile();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(target)); }));
    EXPECT_EQ(suggested, "Online.xdf");
    EXPECT_TRUE(alerts_.empty());

    const std::string unpackRoot = temp("unpacked");
    QDir().mkpath(QString::fromStdString(unpackRoot));
    std::string name;
    xdf::XDFRef::LoadXdfArchiveWithArchivePath(target, unpackRoot, [&](const std::string& n) { name = n; });
    ASSERT_FALSE(name.empty());
    const QString unpacked = QString::fromStdString(unpackRoot + "/" + name);
    for (int p = 0; p < kPages; ++p) {
        const QString relative = QDir(folder_).relativeFilePath(pagePath(p));
        QFile f(unpacked + "/" + relative);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        EXPECT_EQ(f.readAll(), pageFile(p));
    }
    QFile h(unpacked + "/2/h.ebt");
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_EQ(h.readAll(), header(1));

    // A target that cannot be written: the alert, nothing left behind.
    const std::string bad = temp("no-such-folder/saved.xdf");
    MuDocumentController::setSaveDialogSeam(
        [&](QWidget*, const QString&, const QString&) { return QString::fromStdString(bad); });
    c_->saveFile();
    ASSERT_TRUE(waitFor([&] { return alerts_.size() == 1; }));
    EXPECT_TRUE(alerts_[0].startsWith(QStringLiteral("保存失败：")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
}

TEST_F(OnlinePages, FindFetchesOnceThenSearchesTheCurrentText) {
    open();
    server_.setFault("/p4", fixture::Fault{{}, 0, true});  // held until released
    c_->searchWithToolView(nullptr);
    QLineEdit* field = c_->searchView()->searchTextField();
    field->setText("nee");
    c_->controlTextDidChange();
    field->setText("needle");
    c_->controlTextDidChange();
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    EXPECT_FALSE(c_->allDownload());
    c_->searchNextWithToolView(nullptr);  // nothing before all files are in
    server_.release();
    ASSERT_TRUE(waitFor([&] { return c_->searchPage() == 2; }));
    EXPECT_TRUE(c_->allDownload());
    EXPECT_EQ(requests("/p4"), 1);  // one chain for both changes
    EXPECT_FALSE(c_->progressView()->isVisible());
}

TEST_F(OnlinePages, ADocumentWithoutPagesEndsTheFetchAtOnce) {
    writeList("pageSize.plist", {});
    const QString folder = folder_;
    MuDocumentController::setOpenerFactory([folder] { return std::make_unique<Opener>(folder); });
    c_.reset(MuDocumentController::initWithTypePId("web", "777", {}));
    c_->resize(800, 640);
    c_->show();
    ASSERT_EQ(c_->pageCount(), 0);
    int done = 0;
    c_->fetchAllPageFiles([&] { ++done; }, [](const service::HttpError&) { ADD_FAILURE(); });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(c_->progressView()->isVisible());
}

}  // namespace
