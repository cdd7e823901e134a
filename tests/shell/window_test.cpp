/*
 * Drives a MainWindowController through its public calls and checks the tabs, bars, menus,
 * callbacks and saved geometry that result. The fixture builds its home and fakes members before
 * the window, and each document opened then shows up as a FakeDocumentTab recording the request,
 * frames and zoom calls it got. Tests act on the window, take the newest fake from lastDocument(),
 * and read alerts from home.sheets and geometry from the property list on disk. Tab 0 is the home
 * tab, so the first document opened gets index 1 and makes the count 2. StoredFrames alone runs
 * without a window.
 */
#include "shell/app_delegate.h"
#include "shell/main_window_controller.h"
#include "shell/window_geometry.h"

#include "engine/xdf/xdf_ref.h"
#include "platform/paths.h"
#include "platform/property_list.h"
#include "service/doc_base64.h"
#include "tests/shell/shell_test_support.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using shell::MainWindowController;
using shell_test::FakeDocumentTab;

std::string screenInfoPath() {
    return platform::cachePath(shell::kScreenInfoFile);
}

// Reads the file afresh on each call, so a test sees what is on disk now and not what the window
// holds in memory. An unreadable file and an absent key both give "<missing>", and a value of
// another type gives "<not text>", so a failed comparison prints the reason instead of crashing.
std::string infoValue(const char* key) {
    const auto info = platform::readPlistDictionary(screenInfoPath());
    if (!info || !info->count(key))
        return "<missing>";
    const std::string* s = info->at(key).asString();
    return s ? *s : "<not text>";
}

// Makes a file holding the single byte "x": enough to exist and to be judged by its extension, but
// not a valid container, which the broken .xdf cases depend on. The temporary stream is closed at
// the end of its statement, so the file is complete before the path is returned.
QString touch(const test_support::TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    std::ofstream(path) << "x";
    return QString::fromStdString(path);
}

// Member order matters: members are built top to bottom and destroyed in reverse, so home, fakes
// and files exist before the window is constructed and are still there while it is torn down.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.windowDidLoad();
        window.show();
        window.setGeometry(100, 50, 1200, 800);
        // Delivers the pending show and resize events, so each test starts from a laid-out 1200 x
        // 800 window whose geometry has been handled.
        QApplication::processEvents();
    }
    // Valid only once a document has been opened, since back() on an empty list is undefined. The
    // pointer refers to the newest fake, so fetch it before opening another document if the
    // earlier one is still needed.
    FakeDocumentTab* lastDocument() { return fakes.made.back(); }

    shell_test::IsolatedHome home;
    shell_test::FakeDocuments fakes;
    test_support::TempDir files;
    MainWindowController window;
};

TEST_F(WindowTest, GeometryFileAndDocumentArea) {
    // Home tab: header and strip shown.
    EXPECT_EQ(infoValue("ombrelux-mainFrameW"), "1200");
    EXPECT_EQ(infoValue("ombrelux-mainFrameH"), "800");
    // The home tab's header and strip take 70 off the top: 800 - 70 = 730. The width is untouched
    // because no side panel is open.
    EXPECT_EQ(infoValue("ombrelux-mainHeight"), "730");
    EXPECT_EQ(infoValue("ombrelux-mainWidth"), "1200");
    EXPECT_EQ(infoValue("ombrelux-fullScreen"), "NO");

    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    window.showCollectionView();
    FakeDocumentTab* doc = lastDocument();
    // Drops the frames recorded while opening, so that the last one checked below must come from
    // the resizes.
    doc->frames.clear();
    // Resizing to the current size would send no resize event, so the height goes to 801 and back
    // to 800 to force a new layout that ends at the known size.
    window.resize(1200, 800 + 1);
    QApplication::processEvents();
    window.resize(1200, 800);
    QApplication::processEvents();
    ASSERT_FALSE(doc->frames.empty());
    // The open collection view takes 350 of the width, 1200 - 350 = 850. The height saved below is
    // 800 - 30 = 770 as only the 30 high strip is left, and the document's own frame is 10 less
    // than that.
    EXPECT_EQ(doc->frames.back(), QRectF(0, 0, 850, 760));
    EXPECT_EQ(infoValue("ombrelux-mainWidth"), "850");
    EXPECT_EQ(infoValue("ombrelux-mainHeight"), "770");

    // With the file gone, infoValue() would return "<missing>", so the check after close() passes
    // only if closing writes the file anew.
    std::filesystem::remove(screenInfoPath());
    window.close();  // written again at close
    EXPECT_EQ(infoValue("ombrelux-mainWidth"), "850");
}

// Covers the two steps of choosing an opening frame: storedFrame() reads the four keys and
// openingFrame() accepts the result or falls back to the visible area. An accepted frame is used
// as it stands: "all four" keeps y 20 although the visible area begins at 25. In the text case
// "left" becomes 0 while "700px" still yields 700 from its leading digits. A missing key, a zero
// width or a position off the 1920 x 1080 screen gives the fallback.
TEST(WindowGeometry, StoredFrames) {
    using platform::PlistDict;
    const QList<QRectF> screens{QRectF(0, 0, 1920, 1080)};
    const QRectF visible(0, 25, 1920, 1055);
    struct Case {
        const char* name;
        PlistDict info;
        QRectF opens;
    } cases[] = {
        {"all four", {{"ombrelux-mainFrameX", "10"}, {"ombrelux-mainFrameY", "20"}, {"ombrelux-mainFrameW", "900"}, {"ombrelux-mainFrameH", "700"}},
         QRectF(10, 20, 900, 700)},
        {"three of four", {{"ombrelux-mainFrameX", "10"}, {"ombrelux-mainFrameY", "20"}, {"ombrelux-mainFrameW", "900"}}, visible},
        {"text that is no number reads 0", {{"ombrelux-mainFrameX", "left"}, {"ombrelux-mainFrameY", "20"}, {"ombrelux-mainFrameW", "900"}, {"ombrelux-mainFrameH", "700px"}},
         QRectF(0, 20, 900, 700)},
        {"zero size", {{"ombrelux-mainFrameX", "10"}, {"ombrelux-mainFrameY", "20"}, {"ombrelux-mainFrameW", "0"}, {"ombrelux-mainFrameH", "700"}}, visible},
        {"on no screen", {{"ombrelux-mainFrameX", "5000"}, {"ombrelux-mainFrameY", "5000"}, {"ombrelux-mainFrameW", "900"}, {"ombrelux-mainFrameH", "700"}}, visible},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::openingFrame(shell::storedFrame(c.info), screens, visible), c.opens) << c.name;
    // No stored frame at all, as on a first start, also opens at the visible area.
    EXPECT_EQ(shell::openingFrame(std::nullopt, screens, visible), visible);
}

TEST_F(WindowTest, TheSavedFrameOpensTheNextWindow) {
    // Replaces what the fixture's window saved when it was laid out, so the next window has to
    // take its frame from these values and not from 1200 x 800.
    platform::writePlistDictionary(screenInfoPath(), {{"ombrelux-mainFrameX", "40"}, {"ombrelux-mainFrameY", "30"},
                                                      {"ombrelux-mainFrameW", "700"}, {"ombrelux-mainFrameH", "500"}});
    MainWindowController next;
    next.windowDidLoad();
    EXPECT_EQ(next.geometry(), QRect(40, 30, 700, 500));
    // Written back at load.
    EXPECT_EQ(infoValue("ombrelux-mainFrameW"), "700");
}

TEST_F(WindowTest, OpeningFilesByKindAndAlreadyOpen) {
    // The upper-case extension shows that the kind is matched without regard to case, and the
    // title drops the extension.
    const QString report = touch(files, "Report.PDF");
    std::vector<int> indices;
    window.openDocumentWithFilePath(report, [&](int i) { indices.push_back(i); });
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    auto* item = window.tabView()->tabViewItemAtIndex(1);
    EXPECT_EQ(item->titleText(), "Report");  // the file's name, whatever the view reports
    EXPECT_EQ(item->itemType(), "FILE-PDF");
    EXPECT_EQ(lastDocument()->request.kind, "local");
    EXPECT_EQ(lastDocument()->request.name, "Report");

    // Going back to the home tab first means that the second opening must itself change the
    // selection to 1. The callback runs for both openings, with the same index each time.
    window.tabView()->selectTabViewItemAtIndex(0);
    window.openDocumentWithFilePath(report, [&](int i) { indices.push_back(i); });
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(window.tabView()->selectedIndex(), 1);
    EXPECT_EQ(indices, (std::vector<int>{1, 1}));

    // Existence is checked before the extension: "gone.txt" has an unsupported extension and still
    // gets the message for a missing document.
    struct Case {
        QString path;
        const char* sheet;
    } cases[] = {
        {touch(files, "notes.txt"), "只支持打开 PDF/XDF 格式的文档。"},
        {QString::fromStdString(files.file("gone.pdf")), "此文档不存在。"},
        {QString::fromStdString(files.file("gone.txt")), "此文档不存在。"},
        {touch(files, "broken.xdf"), "xdf 文件解析错误!"},
    };
    for (const Case& c : cases) {
        // Sheets are cleared for each case, so the comparison proves that exactly one alert was
        // shown.
        home.sheets.clear();
        window.openDocumentWithFilePath(c.path, [&](int i) { indices.push_back(i); });
        EXPECT_EQ(home.sheets, QStringList{QString::fromUtf8(c.sheet)}) << c.path.toStdString();
    }
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    // Still the two entries from the successful openings: a refused file never calls its callback.
    EXPECT_EQ(indices.size(), 2u);
}

TEST_F(WindowTest, AnXdfUnpacksThenOpensItsFolderOnce) {
    // A container of our own writer: a folder with a description.
    const std::string folder = files.file("9876");
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the description is closed and on disk before the folder is
    // packed.
    std::ofstream(folder + "/docSrc.xml") << "<doc><p_code>9876</p_code></doc>";
    const std::string xdfPath = files.file("book.xdf");
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(folder, xdfPath));

    window.openDocumentWithFilePath(QString::fromStdString(xdfPath));
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(lastDocument()->request.kind, "local-xdf");
    EXPECT_EQ(lastDocument()->request.argument, QString::fromStdString(platform::cachePath("9876")));
    // The title is still the loading text because the fake has not called its back block; until
    // then an unpacked container does not show its file name, unlike the plain PDF above.
    EXPECT_EQ(window.tabView()->tabViewItemAtIndex(1)->titleText(), "加载中，请稍后");
    EXPECT_TRUE(std::filesystem::exists(platform::cachePath("9876") + "/docSrc.xml"));

    // The second opening must recognise the unpacked folder as already open: the count stays 2 and
    // the selection moves from 0 to 1.
    window.tabView()->selectTabViewItemAtIndex(0);
    window.openDocumentWithFilePath(QString::fromStdString(xdfPath));
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(window.tabView()->selectedIndex(), 1);
}

TEST_F(WindowTest, AnEmptyUnpackNameMatchesNoLocalFile) {
    // A local tab has no code; an empty folder name must not find it.
    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    home.sheets.clear();
    window.openDocumentWithFilePath(touch(files, "empty.xdf"));
    // The one-byte file cannot be unpacked, so the opening has to end in the parse error and not
    // in a silent switch to the a.pdf tab.
    EXPECT_EQ(home.sheets, QStringList{"xdf 文件解析错误!"});
}

TEST_F(WindowTest, TheBackBlockFindsItsTabWhenItReports) {
    std::vector<int> reported;
    window.openDocumentWithPid("111");
    window.openDocumentWithPid("222", [&](int i) { reported.push_back(i); });
    // Taken before "333" is opened, because lastDocument() would then return that one.
    FakeDocumentTab* second = lastDocument();
    window.openDocumentWithPid("333");
    // Close the tab to its left before it reports.
    window.tabViewDidRemoved(window.tabView(), window.tabView()->tabViewItemAtIndex(1));
    second->back("Second", "pdf");
    // The tab was opened at index 2 and moved to 1 when "111" was removed. The reported index is
    // therefore looked up at the time of the report, not remembered from the opening.
    EXPECT_EQ(reported, std::vector<int>{1});
    auto* item = window.tabView()->tabViewItemAtIndex(1);
    EXPECT_EQ(item->titleText(), "Second");
    EXPECT_EQ(item->itemType(), "FILE-PDF");

    // A tab that left the strip reports to nobody.
    window.openDocumentWithPid("444", [&](int i) { reported.push_back(i); });
    FakeDocumentTab* gone = lastDocument();
    // A copy of the callback, so that it can be called after the removal without touching the
    // fake, which may be gone by then. "444" sits at index 3, after home, "222" and "333".
    auto back = gone->back;
    window.tabViewDidRemoved(window.tabView(), window.tabView()->tabViewItemAtIndex(3));
    QApplication::processEvents();
    back("Gone", "pdf");
    EXPECT_EQ(reported, std::vector<int>{1});
}

TEST_F(WindowTest, AddressRoutingAndPageWords) {
    // A document code of 0 and a payment page open nothing, so the home tab stays alone.
    window.setupDocWebViewUrl("http://www.nuvex.com/p-0.html");
    window.setupDocWebViewUrl("http://www.nuvex.com/pay/index.html");
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 1);

    window.setupDocWebViewUrl("http://www.nuvex.com/p-12345.html?x=1");
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(lastDocument()->request.kind, "web");
    // The code is taken from between "p-" and ".html", and the query after it is ignored. That is
    // why the next address, without the query, finds the same tab.
    EXPECT_EQ(lastDocument()->request.argument, "12345");
    window.setupDocWebViewUrl("http://www.nuvex.com/p-12345.html");
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 2);  // selected, not opened again

    window.setupDocWebViewUrl("http://127.0.0.1:1/help.html");
    // Ordinary pages are not matched against open tabs: the same address twice gives two tabs, at
    // indices 2 and 3, and webVC() follows the newer one.
    window.setupDocWebViewUrl("http://127.0.0.1:1/help.html");
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 4);
    EXPECT_EQ(window.tabView()->tabViewItemAtIndex(3)->titleText(), "云文档");
    EXPECT_EQ(window.tabView()->tabViewItemAtIndex(3)->itemType(), "WEB-NORMAL");
    EXPECT_EQ(window.webVC(), window.documentControllers()[3]->view.data());

    window.clickButtonWithType("set");  // the home tab exists: only selected
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 4);
    EXPECT_EQ(window.tabView()->selectedIndex(), 0);

    // Closing the last web tab forgets it.
    window.tabViewDidRemoved(window.tabView(), window.tabView()->tabViewItemAtIndex(3));
    // The other web tab is still open at index 2, so webVC() becomes null instead of falling back
    // to it.
    EXPECT_EQ(window.webVC(), nullptr);
}

TEST_F(WindowTest, TheUpdatePageAddressAndChildWindows) {
    std::vector<QString> asked;
    window.openVersionViewWithUrl = [&](const QString& a) { asked.push_back(a); };
    platform::setServiceAddress("site", "http://127.0.0.1:1");
    platform::setServiceAddress("secureSite", "https://127.0.0.1:2");
    // The token and the new version are stored as Base64 text, and both contain characters that
    // would break a query: "&", "=" and a space in one, "#" in the other. The expected address
    // shows them percent-encoded, and shows that "secureSite" is used rather than "site".
    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", service::DocBase64::base64StringFromText("a&b=c d").toStdString());
    platform::UserDefaults::standard().setValue("newversion", service::DocBase64::base64StringFromText("3.0#1").toStdString());
    QCoreApplication::setApplicationVersion("2.5.1");
    window.show();
    window.clickButtonWithType("upd");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "https://127.0.0.1:2/api/client_api2.php?act=updateshow&token=a%26b%3Dc%20d&current=2.5.1&new=3.0%231");

    // A visible dialog suppresses the request, and so does a visible child of the content view.
    // The dialog is hidden before the overlay appears, so each is tested alone. Both are locals
    // and are destroyed before the fixture's window, which therefore never deletes them as their
    // parent.
    QDialog dialog(&window);
    dialog.show();
    window.clickButtonWithType("upd");
    EXPECT_EQ(asked.size(), 1u);
    dialog.hide();
    QWidget overlay(window.contentView());
    overlay.show();
    window.clickButtonWithType("upd");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(WindowTest, PinchAndCtrlWheelZoomDocumentsOnly) {
    window.magnify(0.02);  // home tab: nothing, and no crash
    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    FakeDocumentTab* doc = lastDocument();
    // Steps of 0.01 either way and 0 are too small to act. 0.02 zooms in once, and -0.5 zooms out
    // only once however large it is.
    for (double m : {0.01, -0.01, 0.0, 0.02, -0.5})
        window.magnify(m);
    EXPECT_EQ(doc->zoomIns, 1);
    EXPECT_EQ(doc->zoomOuts, 1);

    window.show();
    QWidget* target = doc->view();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        return QApplication::sendEvent(target, &e) && e.isAccepted();
    };
    // Wheel movement adds up to notches of 120 units: 60 does nothing by itself, the second 60
    // completes one zoom in, and -240 is two notches, taking zoomOuts from 1 to 3.
    wheel(60);
    EXPECT_EQ(doc->zoomIns, 1);
    wheel(60);  // a whole notch
    EXPECT_EQ(doc->zoomIns, 2);
    wheel(-240);
    EXPECT_EQ(doc->zoomOuts, 3);
}

TEST_F(WindowTest, KeysReachTheHandlerOncePerPressAndGoOn) {
    std::vector<int> codes;
    bool consume = false;
    // The return value decides what happens to the key: false passes it on to the focused widget,
    // true stops it there.
    window.keyDown = [&](int code, QKeyEvent*) {
        codes.push_back(code);
        return consume;
    };
    auto* field = new QLineEdit(window.contentView());
    window.show();
    // A child added to a window that is already visible stays hidden until shown itself, and a
    // hidden field could not take the focus.
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Return);
    // One entry per click, although each click sends a press and a release. A key without a code
    // of its own, such as A, is reported as -1 and still reaches the field.
    EXPECT_EQ(codes, (std::vector<int>{-1, 123, 36}));
    EXPECT_EQ(field->text(), "a");
    consume = true;
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(field->text(), "a");

    const std::pair<int, int> table[] = {{Qt::Key_Return, 36}, {Qt::Key_Enter, 36}, {Qt::Key_Escape, 53},
                                         {Qt::Key_Left, 123},  {Qt::Key_Right, 124}, {Qt::Key_Down, 125},
                                         {Qt::Key_Up, 126},    {Qt::Key_Space, -1}};
    for (const auto& [key, code] : table)
        EXPECT_EQ(shell::keyCodeOf(key), code) << key;
}

TEST_F(WindowTest, SelectionSetsBarsAndTheDocumentsFrame) {
    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    FakeDocumentTab* doc = lastDocument();
    EXPECT_TRUE(window.headView()->isHidden());
    EXPECT_EQ(window.tabView()->stackTop(), 30);
    ASSERT_FALSE(doc->frames.empty());
    // With the header hidden, the document gets the full width and 760 of the 800 height. Showing
    // the header on the home tab moves the stack's top from 30 to 70.
    EXPECT_EQ(doc->frames.back(), QRectF(0, 0, 1200, 760));
    EXPECT_GE(doc->noteExits, 1);

    window.headView()->searchField()->setText("query");
    window.tabView()->selectTabViewItemAtIndex(0);
    EXPECT_FALSE(window.headView()->isHidden());
    EXPECT_EQ(window.tabView()->stackTop(), 70);
    window.tabView()->selectTabViewItemAtIndex(1);
    // Selecting a document tab empties the search field, so "query" does not survive the trip from
    // the home tab.
    EXPECT_TRUE(window.headView()->searchField()->text().isEmpty());
}

TEST_F(WindowTest, FullScreenReadingTogglesOnlyOutsideFullScreen) {
    window.show();
    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    // The first call enters full screen and hides the strip, which brings the stack's top to 0.
    // The second, made while already in full screen, only clears isReCoverScreen() and leaves the
    // window state alone.
    window.adaptFullScreenToolView();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.isReCoverScreen());
    EXPECT_TRUE(window.tabView()->isHiddenTabBarView());
    EXPECT_EQ(window.tabView()->stackTop(), 0);
    window.adaptFullScreenToolView();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_FALSE(window.isReCoverScreen());

    FakeDocumentTab* doc = lastDocument();
    // Leaving through the window state, not through the tool view, must restore the strip as well
    // and tell the document exactly once.
    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.tabView()->isHiddenTabBarView());
    EXPECT_EQ(window.tabView()->stackTop(), 30);
    EXPECT_EQ(doc->fullScreenExits, 1);
}

// The menu items by the selected tab's kind.
TEST_F(WindowTest, MenuSwitchingByTab) {
    shell::AppDelegate app;
    app.setMainWindowController(&window);
    QMenuBar bar;
    app.buildMenu(&bar);
    using M = shell::AppDelegate;
    auto enabled = [&](M::MenuItem i) { return app.menuItem(i)->isEnabled(); };

    window.openDocumentWithFilePath(touch(files, "a.pdf"));
    // The document items are the enum values from 0 up to kDocumentItemCount, so a plain index can
    // be cast to an item. All are enabled for a PDF, only closeItem for a web page, and none on
    // the home tab.
    for (int i = 0; i < M::kDocumentItemCount; ++i)
        EXPECT_TRUE(enabled(M::MenuItem(i))) << i;
    EXPECT_TRUE(enabled(M::addCollectionItem));
    EXPECT_FALSE(enabled(M::deleteCollectionItem));  // no selected collection row

    window.setupDocWebViewUrl("http://127.0.0.1:1/page.html");
    for (int i = 0; i < M::kDocumentItemCount; ++i)
        EXPECT_EQ(enabled(M::MenuItem(i)), i == M::closeItem) << i;
    EXPECT_FALSE(enabled(M::addCollectionItem));

    window.tabView()->selectTabViewItemAtIndex(0);
    for (int i = 0; i < M::kDocumentItemCount; ++i)
        EXPECT_FALSE(enabled(M::MenuItem(i))) << i;

    app.enterFullScreen();
    EXPECT_FALSE(enabled(M::maxSizeItem));
    app.exitFullScreen();
    EXPECT_TRUE(enabled(M::maxSizeItem));
    // The window belongs to the fixture and outlives app, so the two are separated before app is
    // destroyed.
    app.setMainWindowController(nullptr);
}

TEST_F(WindowTest, TheCloudDiskTabIsKeptForItsNextOpening) {
    QWidget* made = nullptr;
    int makes = 0;
    // Counts the calls, so the end of the test can tell a kept view from one built again.
    window.makeDiskController = [&](MainWindowController*) {
        ++makes;
        made = new QLabel("disk");
        return made;
    };
    int accountPages = 0;
    window.openAccountPage = [&] { ++accountPages; };
    window.showVorlaDiskView();  // not logged in: the account page
    EXPECT_EQ(accountPages, 1);
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 1);

    // The login flag is stored as Base64 text, like the other user settings here.
    platform::UserDefaults::standard().setValue("USER_CONFIG_IS_LOGIN", service::DocBase64::base64StringFromText("1").toStdString());
    window.clickButtonWithType("box");
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(window.tabView()->tabViewItemAtIndex(1)->titleText(), "沃拉盒子");
    // Opened after the disk, this document moves from index 2 to 1 when the disk tab closes. The
    // disk then reopens at the end, at index 2, with the same widget and without a second call to
    // the factory.
    window.openDocumentWithPid("5");
    window.closeVorlaDiskVC();
    EXPECT_EQ(window.tabView()->numberOfTabViewItems(), 2);
    EXPECT_EQ(window.diskVC(), made);
    window.openVorlaDiskVC();
    ASSERT_EQ(window.tabView()->numberOfTabViewItems(), 3);
    EXPECT_EQ(window.documentControllers()[2]->view.data(), made);
    EXPECT_EQ(makes, 1);
}

}  // namespace
