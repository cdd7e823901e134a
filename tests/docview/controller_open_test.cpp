// Opening a local document: records, saved page, sizes, default zoom, the
// back block, failures, the settle tick and the visible pages.
#include "docview_test_support.h"

#include "docview/document_settings.h"
#include "engine/annotation-file/ini_parser_tool.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

using namespace docview;
using namespace docview_test;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own, while
// database_, alerts_ and the helpers are inherited.
class ControllerOpen : public DocViewTest {};

TEST_F(ControllerOpen, LocalOpeningMakesRecordsAndCallsBackOnce) {
    const std::string path = temp("My Report.PDF");
    ASSERT_TRUE(writePdf(path, {{612, 792}, {300, 400}, {612, 792}}));
    std::vector<std::pair<QString, QString>> backs;
    auto c = openLocal(path, 800, 640, [&](const QString& name, const QString& format) { backs.push_back({name, format}); });
    ASSERT_TRUE(c->docRef());
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0], (std::pair<QString, QString>("My Report", "PDF")));  // extension as written
    EXPECT_EQ(c->pageCount(), 3);
    EXPECT_EQ(c->toolView()->totalPage(), "3");
    EXPECT_TRUE(QDir(QString::fromStdString(cacheRoot()) + "/" + QStringLiteral("My Report")).exists());

    auto history = database_->searchHistoryFileModel();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].fileRealPath, path);
    EXPECT_EQ(history[0].type, "local");
    EXPECT_EQ(history[0].fileName, "My Report");
    ASSERT_TRUE(c->collectionFileModel());
    EXPECT_EQ(c->collectionFileModel()->fileFormat, "PDF");
    EXPECT_EQ(c->collectionFileModel()->subTitle, "");
    EXPECT_EQ(c->collectionFileModel()->pageCount, 3u);
    EXPECT_TRUE(database_->searchCollectionDatalist().empty());  // not stored
    EXPECT_TRUE(c->allDownload());
    ASSERT_TRUE(c->manager());
    EXPECT_EQ(c->manager()->documentKind(), "local");
    EXPECT_EQ(c->underlines().size(), 3u);

    // Showing again does not open again.
    c->show();
    c->hide();
    c->show();
    EXPECT_EQ(backs.size(), 1u);
}

TEST_F(ControllerOpen, ASecondOpeningOnlyRenewsTheHistoryTime) {
    const std::string path = temp("again.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    service::store::HistoryFileModel old;
    // The row carries the type and path of the document about to be opened. Getting fileId 1000
    // back with a new createTime shows that the opening kept this row and did not store another
    // one beside it.
    old.fileId = "1000";
    old.type = "local";
    old.fileRealPath = path;
    old.fileName = "again";
    old.currentPage = 0;
    old.createTime = "1000";
    ASSERT_TRUE(database_->insertDataWithHistoryFileModel(old));
    auto c = openLocal(path);
    auto rows = database_->searchHistoryFileModel();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fileId, "1000");
    EXPECT_NE(rows[0].createTime, "1000");
}

TEST_F(ControllerOpen, KeepHistoryNoStoresNoNewRow) {
    platform::writePlistDictionary(cacheRoot() + "/setupInfo.plist", {{"ombrelux-default-keephistory", "NO"}});
    const std::string path = temp("quiet.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    EXPECT_TRUE(database_->searchHistoryFileModel().empty());
    ASSERT_TRUE(c->historyFileModel());  // kept in memory for the thumbnail
}

TEST_F(ControllerOpen, SavedPageIsRestoredAndOutOfRangeOpensOnTheFirst) {
    const std::string path = temp("pages.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(12, PageSize{600, 800})));
    struct Case {
        std::int64_t stored;
        int opened;
    } cases[] = {{7, 7}, {11, 11}, {12, 0}, {-3, 0}, {std::int64_t(1) << 40, 0}};
    for (const Case& k : cases) {
        // Twelve pages allow 0 to 11; 12, -3 and a value too large for an int all open page 0. The
        // controller of the round before is gone by now, so nothing it saves can replace the
        // stored value.
        SavedPages(platform::UserDefaults::standard()).setPage("pages", k.stored);
        auto c = openLocal(path);
        EXPECT_EQ(c->current(), k.opened) << k.stored;
        EXPECT_EQ(c->toolView()->pageTextField()->text(), QString::number(k.opened + 1)) << k.stored;
        // The first relayout scrolled to the saved page.
        EXPECT_DOUBLE_EQ(c->canvas()->origin().y(), c->layout().pageTopOf(k.opened)) << k.stored;
    }
}

TEST_F(ControllerOpen, LeavingOnTheFirstPageIsRemembered) {
    const std::string path = temp("first.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(5, PageSize{600, 800})));
    // The stored 3 has to be replaced by 0 by the time the first controller is gone; if 0 were
    // taken for nothing to save, page 3 would come back. The inner block ends the first controller
    // before the second one opens the file.
    SavedPages(platform::UserDefaults::standard()).setPage("first", 3);
    {
        auto c = openLocal(path);
        ASSERT_EQ(c->current(), 3);
        c->gotoPage(0);
        EXPECT_EQ(c->current(), 0);
    }
    auto again = openLocal(path);
    EXPECT_EQ(again->current(), 0);
}

TEST_F(ControllerOpen, ASavedPageNeverOverwritesAnAccountValue) {
    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", "secret-token");
    // The file name without its extension equals an account key, so a page stored under the bare
    // name would replace the token. SavedPages keeps its pages apart, and both values can then be
    // read back under the same name.
    const std::string path = temp("USER_CONFIG_TOKEN_ID.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(4, PageSize{600, 800})));
    auto c = openLocal(path);
    c->gotoPage(2);
    EXPECT_EQ(platform::UserDefaults::standard().string("USER_CONFIG_TOKEN_ID"), "secret-token");
    EXPECT_EQ(SavedPages(platform::UserDefaults::standard()).page("USER_CONFIG_TOKEN_ID"), 2);
}

TEST_F(ControllerOpen, AnOldBareSavedPageIsMovedIntoTheGroup) {
    platform::UserDefaults::standard().setValue("old", std::int64_t(4));
    SavedPages saved(platform::UserDefaults::standard());
    // The first read finds the number 4 under the bare key, moves it and removes the old entry, so
    // the second read must get its 4 from the group.
    EXPECT_EQ(saved.page("old"), 4);
    EXPECT_FALSE(platform::UserDefaults::standard().value("old"));
    EXPECT_EQ(saved.page("old"), 4);
    // Text under a bare key is somebody else's value: left alone.
    platform::UserDefaults::standard().setValue("text", "7");
    EXPECT_EQ(saved.page("text"), 0);
    EXPECT_EQ(platform::UserDefaults::standard().string("text"), "7");
}

TEST_F(ControllerOpen, DocumentsThatCannotOpenAlertAndStayEmpty) {
    QFile::copy(QString::fromStdString(test_support::fixture("truncated.pdf")),
                QString::fromStdString(temp("truncated.pdf")));
    const std::string cases[] = {temp("missing.pdf"), test_support::fixture("encrypted.pdf"),
                                 test_support::fixture("notes.txt"), temp("truncated.pdf")};
    for (const std::string& path : cases) {
        alerts_.clear();
        int backs = 0;
        auto c = openLocal(path, 800, 640, [&](const QString&, const QString&) { ++backs; });
        // Whether a damaged file opens is up to MuPDF. The rest of the round is for files that did
        // not open: no back block runs, one alert shows and no history row is left.
        if (c->docRef()) {
            // A damaged file MuPDF repairs opens; then it must be usable.
            EXPECT_GT(c->pageCount(), 0) << path;
            continue;
        }
        EXPECT_EQ(backs, 0) << path;
        ASSERT_EQ(alerts_.size(), 1u) << path;
        EXPECT_EQ(alerts_[0], "文档无法打开。");
        EXPECT_TRUE(c->pageViews().empty());
        EXPECT_TRUE(database_->searchHistoryFileModelWithFileName(path, "local").empty()) << path;
    }
}

TEST_F(ControllerOpen, DefaultZoomFollowsThePreferences) {
    const std::string path = temp("zoom.pdf");
    // 40 tall pages: never fit in the window, so only the preferences count.
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(40, PageSize{400, 800})));
    struct Case {
        // No value stands for a missing preference file, which is why the loop first removes the
        // file the round before may have written.
        std::optional<platform::PlistDict> prefs;
        double scale;
        int adapt;
        QString title;
    } cases[] = {
        {std::nullopt, 1.25, kFitPage, "适合页面"},
        {platform::PlistDict{{"ombrelux-default-keepLocation", "NO"}, {"ombrelux-default-scale", "400%"}}, 1.0,
         kActualSize, "适合页面"},
        {platform::PlistDict{{"ombrelux-default-scale", "适合宽度"}}, 800.0 / 400, kFitWidth, "适合宽度"},
        {platform::PlistDict{{"ombrelux-default-scale", "8.33%"}}, double(0.0833f), kActualSize, "8.33%"},
        {platform::PlistDict{{"ombrelux-default-scale", "300%"}}, 1.25, kActualSize, "300%"},
        {platform::PlistDict{{"ombrelux-default-scale", "适合内容"}}, 1.0, kFitPage, "适合内容"},
    };
    // Fit width divides the window width by the page width, 800 / 400 = 2. With keepLocation set
    // to NO the 400% is passed over and the document opens in actual size at 1.0. Title and scale
    // are checked apart because they can differ: the 300% row shows 300% at a scale of 1.25.
    for (const auto& k : cases) {
        const std::string prefsPath = cacheRoot() + "/setupInfo.plist";
        QFile::remove(QString::fromStdString(prefsPath));
        if (k.prefs)
            platform::writePlistDictionary(prefsPath, *k.prefs);
        platform::writePlistDictionary(cacheRoot() + "/screenInfo.plist",
                                       {{"ombrelux-mainWidth", "800"}, {"ombrelux-mainHeight", "640"}});
        auto c = openLocal(path);
        EXPECT_DOUBLE_EQ(c->scale(), k.scale) << k.title.toStdString();
        EXPECT_EQ(c->adaptType(), k.adapt) << k.title.toStdString();
        EXPECT_EQ(c->toolView()->zoomTitle(), k.title);
    }
}

TEST_F(ControllerOpen, ADocumentThatFitsSwitchesToFitPageBeforeTheDefaultZoom) {
    platform::writePlistDictionary(cacheRoot() + "/screenInfo.plist",
                                   {{"ombrelux-mainWidth", "800"}, {"ombrelux-mainHeight", "900"}});
    platform::writePlistDictionary(cacheRoot() + "/setupInfo.plist", {{"ombrelux-default-keepLocation", "NO"}});
    const std::string path = temp("small.pdf");
    // Two pages of 300 come to 600 of the 900 points of height, so the whole document fits. At the
    // end the title names the fit page while the mode is kActualSize at 1.0, because the default
    // zoom has the last word on mode and scale.
    ASSERT_TRUE(writePdf(path, {{400, 300}, {400, 300}}));
    auto c = openLocal(path, 800, 900);
    EXPECT_EQ(c->toolView()->zoomTitle(), "适合页面");
    EXPECT_EQ(c->adaptType(), kActualSize);
    EXPECT_DOUBLE_EQ(c->scale(), 1.0);
}

TEST_F(ControllerOpen, SettleTickRunsOnEveryShowAndStopsOnHide) {
    const std::string path = temp("tick.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(3, PageSize{600, 800})));
    auto c = openLocal(path);
    c->show();
    ASSERT_TRUE(c->timer());
    EXPECT_TRUE(c->timer()->isActive());
    EXPECT_EQ(c->timer()->interval(), 500);
    c->hide();
    // A hidden controller must not go on ticking twice a second. The next show has to start the
    // timer again by itself, as it does not open the document a second time.
    EXPECT_FALSE(c->timer()->isActive());
    EXPECT_EQ(c->delegate(), nullptr);
    c->show();
    EXPECT_TRUE(c->timer()->isActive());
}

TEST_F(ControllerOpen, TheFirstTickRendersSharpAndThenOnlyAfterMovesSettle) {
    const std::string path = temp("settle.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(20, PageSize{600, 800})));
    auto c = openLocal(path);
    // Scrolling counts as under way from the start, so the first still tick ends it. Ticks are
    // called by hand here, which spares the test the 500 ms wait for the timer.
    EXPECT_TRUE(c->scrollAnimating());
    c->calculateScrollPosition();  // nothing moved since the view was built
    EXPECT_FALSE(c->scrollAnimating());
    EXPECT_FALSE(c->scaleAnimating());
    c->canvas()->scrollPoint(QPointF(0, 500));
    c->calculateScrollPosition();
    // This tick finds the origin changed since the last one and raises the flag; the next finds it
    // unchanged and clears it, so a move takes two ticks to settle.
    EXPECT_TRUE(c->scrollAnimating());
    c->calculateScrollPosition();
    EXPECT_FALSE(c->scrollAnimating());
}

// tick returns true on the one tick at which a move comes to rest: y going from 0 to 5 gives
// false, the second 5 gives true. A change of 0.005 does not count as a move. When position and
// scale change together, a single pass serves both.
TEST_F(ControllerOpen, SettleStateTable) {
    struct Step {
        double x, y, s;
        bool pass;
    };
    // From the start (both flags set, origin 0,0, scale 1).
    const std::vector<Step> steps = {
        {0, 0, 1, true},         // first tick
        {0, 0, 1, false},        // still
        {0, 0.005, 1, false},    // under the threshold
        {0, 5, 1, false},        // moving
        {0, 5, 1, true},         // stopped
        {0, 5, 1.25, false},     // zooming
        {0, 5, 1.25, true},      // zoom settled
        {0, 9, 1.5, false},      // both
        {0, 9, 1.5, true},
    };
    SettleState state;
    state.start(0, 0, 1);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(state.tick(steps[i].x, steps[i].y, steps[i].s), steps[i].pass) << i;
}

TEST_F(ControllerOpen, AThousandPageScrollMakesViewsOnlyForTheVisibleRange) {
    auto c = openLocal(test_support::fixture("1000-pages.pdf"), 900, 700);
    c->scaleToRealSize();
    const double end = c->canvas()->documentSize().height();
    // Guards the check on the widget position below: in a shorter document, views placed at their
    // plain document position would pass it too. It also gives the loop at least 16 stops.
    ASSERT_GT(end, 100000);
    for (double y = 0; y < end; y += 6543.21) {
        c->canvas()->scrollPoint(QPointF(0, y));
        // The range includes first and excludes last. It may reach past either end of the
        // document, so the count below is cut to the pages that exist. The origin is read back
        // because scrolling may stop short of y near the end.
        const auto [first, last] = c->layout().visibleRange(c->canvas()->origin().y());
        const auto views = c->pageViews();
        ASSERT_FALSE(views.empty()) << y;
        EXPECT_LE(int(views.size()), std::min(last, c->pageCount()) - std::max(first, 0)) << y;
        for (pages::MuPageView* v : views) {
            EXPECT_GE(v->number(), first);
            EXPECT_LT(v->number(), last);
            // Placed at its frame less the origin, inside widget limits.
            EXPECT_LT(std::abs(v->geometry().y()), 100000);
        }
    }
    // The record's page follows the page in view.
    EXPECT_EQ(c->collectionFileModel()->currentPage, std::uint64_t(c->current()));
}

TEST_F(ControllerOpen, FirstPageImageIsWrittenOnceWhenMissing) {
    const std::string path = temp("thumb.pdf");
    ASSERT_TRUE(writePdf(path, std::vector<PageSize>(2, PageSize{600, 800})));
    auto c = openLocal(path);
    const QString image = QString::fromStdString(cacheRoot()) + "/thumb/FirstImage.png";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(image); }));
    EXPECT_FALSE(QImage(image).isNull());
    // An existing thumbnail is never replaced.
    c.reset();
    QFile::remove(image);
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four bytes that are no image make any rewrite show. The file is closed before the next
    // opening, so the text has left the buffer by the time the document looks for its thumbnail.
    f.write("mine");
    f.close();
    auto again = openLocal(path);
    pump(300);
    QFile check(image);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "mine");
}

TEST_F(ControllerOpen, LeftPressDropsFocusRightPressDoesNot) {
    const std::string path = temp("focus.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    c->show();
    c->activateWindow();
    QApplication::setActiveWindow(c.get());  // the offscreen platform activates nothing itself
    // A field has keyboard focus only in an active window. Without this wait and the check after
    // setFocus, the last line could pass with a field that never had the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.get()));
    c->toolView()->pageTextField()->setFocus();
    ASSERT_TRUE(c->toolView()->pageTextField()->hasFocus());
    // A right press belongs to the context menu and leaves editing alone.
    QTest::mouseClick(c.get(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(c->toolView()->pageTextField()->hasFocus());
    // The right press goes first because the left one takes the focus away. Both are sent to the
    // controller widget itself, not to a child under that point.
    QTest::mouseClick(c.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(c->toolView()->pageTextField()->hasFocus());
}

}  // namespace
