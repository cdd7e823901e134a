// The copy and move picker panel over the disk tab: its geometry, the
// backdrop that keeps the pointer from the page, the title, and the picker
// page reaching the disk controller's dispatcher.
#include "tests/clouddisk/disk_test_support.h"
#include "tests/clouddisk/page_eval.h"

#include "clouddisk/vorla_disk_copy_view.h"
#include "service/web/web_page.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>
#include <QWebEngineSettings>
#include <QWheelEvent>
#include <QtTest/QTest>

using namespace disk_test;
using namespace clouddisk;

namespace {

// Counts what reaches the widget beneath the panel.
class PointerCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Presses, releases and wheel turns share one counter, since the test only asks whether it
    // stays at zero.
    int events = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++events; }
    void mouseReleaseEvent(QMouseEvent*) override { ++events; }
    void wheelEvent(QWheelEvent*) override { ++events; }
};

// Gives each test a controller with a loaded page and a panel. The picker page is a tiny one, so
// the path between page and dispatcher is tested apart from the real page's own logic.
class CopyViewTest : public DiskTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below use the controller.
        DiskTest::SetUp();
        // A bundle of the test's own: the disk page and the picker page.
        bundle = QString::fromStdString(pages.file("VorlaDisk.bundle"));
        QDir().mkpath(bundle);
        write(bundle + "/default.html", "<html><body>disk</body></html>");
        // go() posts a command as the real page would, naming showTree as its callback. showTree
        // puts the length of the reply in the page title, which the test can read from outside.
        write(bundle + "/windows_client_copy_doc.html",
              "<html><body><script>"
              "function go(){window.webkit.messageHandlers.MacCall.postMessage(['getFloderListById','0','showTree']);}"
              "function showTree(t){document.title='tree:'+t.length;}"
              "</script>picker</body></html>");
        controller->resize(1000, 700);
        controller->loadWithUrlStr(bundle + "/default.html");
        // The bundle has to be written and its page loaded before this call; the panel is fetched
        // only afterwards.
        controller->viewDidLoad();
        view = controller->vorlaDiskCopyView();
    }
    // Returns void because ASSERT_TRUE needs that. A failed open ends only this function, not the
    // set-up that called it.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    test_support::TempDir pages;
    QString bundle;
    VorlaDiskCopyView* view = nullptr;
};

TEST_F(CopyViewTest, PanelFillsTheTabHiddenWithACentredBox) {
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->geometry(), controller->rect());
    EXPECT_EQ(view->backView()->size(), QSize(666, 440));
    EXPECT_EQ(view->backView()->geometry().center(), view->rect().center());
    // The title keeps 15 pixels on either side: 666 - 2 * 15 = 636. The web view takes what is
    // left under the first 30 rows: 440 - 30 = 410.
    EXPECT_EQ(view->titleTextField()->geometry(), QRect(15, 5, 636, 20));
    EXPECT_EQ(view->titleTextField()->font().pointSize(), 16);
    EXPECT_EQ(view->wkWebCopyView()->geometry(), QRect(0, 30, 666, 410));
    EXPECT_TRUE(view->wkWebCopyView()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    controller->show();
    controller->resize(1200, 800);
    // Waits instead of checking at once, so the panel may follow the new size on a later
    // event-loop turn.
    EXPECT_TRUE(waitFor([&] { return view->geometry() == controller->rect(); }));
    EXPECT_EQ(view->backView()->geometry().center(), view->rect().center());
    controller->hide();
}

TEST_F(CopyViewTest, BackdropIsHalfBlackAndSwallowsThePointer) {
    controller->show();
    MacCall(R"(["windows_copy","5,6","1"])");
    ASSERT_TRUE(view->isVisible());
    // Drawn over white: the backdrop halves it, the box is its own colour.
    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Without the flag for the window background, the white fill stays visible under whatever is
    // translucent: half black over 255 gives about 127.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_NEAR(corner.red(), 127, 3);
    EXPECT_NEAR(corner.green(), 127, 3);
    // The point (3, 28) is left of the title, which starts at x = 15, and above the web view,
    // which starts at y = 30, so it shows the bare box.
    EXPECT_EQ(image.pixelColor(view->backView()->geometry().topLeft() + QPoint(3, 28)), QColor("#F9F9F9"));

    // A child of the controller but held on the stack: it is destroyed at the end of the test,
    // before the controller could delete it.
    PointerCounter below(controller.get());
    below.setGeometry(controller->rect());
    below.show();
    // A newly added child lies on top of its siblings, so the panel has to be raised above the
    // counter again.
    view->raise();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    QWheelEvent wheel(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_EQ(below.events, 0);
    controller->hide();
}

TEST_F(CopyViewTest, TitleByTheCopyFlagAndCutAtItsEnd) {
    struct Case {
        const char* flag;
        const char* title;
    };
    // "2" gets the copy title just as "1" does, while "x", which is not a number, gets the move
    // title like "0".
    for (const Case& c : {Case{"1", "复制文件至"}, Case{"2", "复制文件至"}, Case{"0", "移动文件至"},
                          Case{"x", "移动文件至"}}) {
        controller->copyWithIdList("5", c.flag);
        EXPECT_EQ(view->title(), QString::fromUtf8(c.title)) << c.flag;
        EXPECT_EQ(view->titleTextField()->text(), QString::fromUtf8(c.title)) << c.flag;
    }
    // 300 wide characters cannot fit into 636 pixels, so the shown text has to be shortened and
    // end with the ellipsis character, U+2026.
    const QString longTitle = QString(300, QChar(u'长'));
    view->setTitle(longTitle);
    const QString shown = view->titleTextField()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LT(shown.size(), longTitle.size());
}

TEST_F(CopyViewTest, PickerPageReachesTheDispatcherAndCloseHidesAndReloads) {
    controller->show();
    MacCall(R"(["windows_copy","5,6 7","0"])");
    QWebEnginePage* page = view->wkWebCopyView()->page();
    // The page loads asynchronously, so both conditions are needed: the address must already be
    // the local file, and loading must have ended.
    ASSERT_TRUE(waitFor([&] { return page->url().isLocalFile() && !page->isLoading(); }, 15000));
    const QUrlQuery query(page->url());
    // The space in "5,6 7" checks that the id list survives being put into the address and read
    // back.
    EXPECT_EQ(query.queryItemValue("idList"), "5,6 7");
    EXPECT_EQ(query.queryItemValue("isCopy"), "0");
    EXPECT_TRUE(page->url().toLocalFile().endsWith("/windows_client_copy_doc.html"));

    // Runs the whole circle: the page posts the command, the dispatcher requests the folder list,
    // and the reply is handed to showTree in the picker page, not the disk page.
    page->runJavaScript("go()");
    ASSERT_TRUE(waitForCall("showTree", 1, 15000));
    EXPECT_TRUE(lastCall("showTree").picker);
    EXPECT_EQ(boxRequests("get_floder_list").size(), 1);
    // The recorded call only shows that the script was issued; the changed title proves that it
    // ran in the page.
    ASSERT_TRUE(waitFor([&] { return page->title().startsWith("tree:"); }, 15000));

    view->hide();
    // Running a script in the picker brings a hidden panel back into view, even when the script
    // itself does nothing.
    controller->evaluateCopyJavaScript("1;");
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));

    // Counted beforehand, because loading may already have asked for listings. Closing hides the
    // panel at once and then sends exactly one more request.
    const int listings = boxRequests("get_list").size();
    MacCall(R"(["closeCopyFileWindow"])");
    EXPECT_FALSE(view->isVisible());
    ASSERT_TRUE(waitFor([&] { return boxRequests("get_list").size() == listings + 1; }));
    controller->hide();
}

}  // namespace

namespace {

// The bundled picker page itself, in the panel's web view.
class PickerPageTest : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        controller->resize(1000, 700);
        controller->loadWithUrlStr(QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/default.html"));
        controller->viewDidLoad();
        view = controller->vorlaDiskCopyView();
        // Folder A (5) and folder B (7) lie in the root, and A1 (6) lies inside A.
        disk.addItem(kToken, {5, "A", 1, 0});
        disk.addItem(kToken, {6, "A1", 1, 5});
        disk.addItem(kToken, {7, "B", 1, 0});
        controller->show();
    }
    void TearDown() override {
        // The controller is hidden before the base class takes the fixture apart.
        controller->hide();
        DiskTest::TearDown();
    }
    QString eval(const QString& script) { return evalIn(view->wkWebCopyView()->page(), script); }
    // Joins the data-id values of the matching elements in document order; no match gives an empty
    // string.
    QString folderIds(const char* selector) {
        return eval(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('%1'),"
                                   "function(r){return r.dataset.id;}).join(',')")
                        .arg(QLatin1String(selector)));
    }
    VorlaDiskCopyView* view = nullptr;
};

TEST_F(PickerPageTest, AMoveDisablesTheMovedFoldersAndTheirSubfoldersAndConfirmsIntoAnother) {
    MacCall(R"(["windows_copy","5","0"])");
    // The root, 0, comes first and each folder is followed by its subfolders, so A1 (6) stands
    // between A (5) and B (7).
    ASSERT_TRUE(waitFor([&] { return folderIds(".folder") == "0,5,6,7"; }, 15000));
    // A folder cannot be moved into itself or into anything below it, so moving 5 rules out 5 and
    // 6.
    EXPECT_EQ(folderIds(".folder.disabled"), "5,6");
    EXPECT_EQ(view->title(), "移动文件至");

    eval("document.querySelector('.folder[data-id=\"6\"]').click();"
         "document.getElementById('ok').disabled ? 'off' : 'on'");
    // Clicking a disabled folder must not select it, so the confirm button stays off.
    EXPECT_EQ(eval("document.getElementById('ok').disabled ? 'off' : 'on'"), "off");
    // Folder 7 lies outside the moved one, so choosing it enables the confirm button, which is
    // clicked in the same script. The closing 1 gives the script a plain value to return.
    eval("document.querySelector('.folder[data-id=\"7\"]').click(); document.getElementById('ok').click(); 1");
    ASSERT_TRUE(waitFor([&] { return boxRequests("get_move_confirm").size() == 1; }, 10000));
    const auto r = boxRequests("get_move_confirm").front();
    EXPECT_EQ(r.param("target_id"), "7");
    EXPECT_EQ(r.param("idList"), "5");
    // The service's "0" closes the picker, which reloads the listing.
    ASSERT_TRUE(waitFor([&] { return !view->isVisible(); }, 10000));
}

TEST_F(PickerPageTest, ACopyMayGoAnywhere) {
    MacCall(R"(["windows_copy","5","1"])");
    ASSERT_TRUE(waitFor([&] { return folderIds(".folder") == "0,5,6,7"; }, 15000));
    // A copy leaves the source where it is, so even folder 5 and its subfolder remain valid
    // targets.
    EXPECT_EQ(folderIds(".folder.disabled"), "");
    EXPECT_EQ(view->title(), "复制文件至");
}

}  // namespace
