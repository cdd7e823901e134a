/*
 * Exercises the tab strip in two ways. The fixture tests put a bare strip in a plain widget, with
 * a recording delegate attached before any tab is added, and check frames, icons, close buttons
 * and the order of selection callbacks. The last test drives a whole main window with a fixed
 * random sequence and, after each step, compares three parallel lists that must agree index by
 * index: strip items, stack pages and document controllers.
 */
#include "shell/klv_tab_view.h"
#include "shell/main_window_controller.h"

#include "tests/shell/shell_test_support.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

#include <random>

namespace {

using shell::KLVTabBarItem;
using shell::KLVTabView;

class Recorder : public shell::KLVTabViewDelegate {
public:
    // Stores the index at the moment of the call, not the item, so the log also shows whether a
    // tab was still in the strip when its selection was reported.
    void tabViewDidSelect(KLVTabView* view, KLVTabBarItem* item) override { selected.push_back(view->indexOfTabViewItem(item)); }
    void tabViewDidRemoved(KLVTabView*, KLVTabBarItem* item) override { closeAsked.push_back(item); }
    void tabViewWillAddNewTab(KLVTabView*) override { ++addAsked; }
    std::vector<int> selected;
    std::vector<KLVTabBarItem*> closeAsked;
    int addAsked = 0;
};

// The item and its page are both made without a parent. A test that never adds the item to a strip
// has to delete the two itself.
KLVTabBarItem* tab(const QString& title, const QString& kind) {
    auto* item = new KLVTabBarItem;
    item->setTitleText(title);
    item->setItemType(kind);
    item->setItemView(new QWidget);
    return item;
}

struct Strip : ::testing::Test {
    Strip() {
        window.resize(1000, 600);
        // The window is the parent and deletes the strip, so the fixture keeps only a plain
        // pointer.
        container = new KLVTabView(&window);
        container->setGeometry(0, 0, 1000, 600);
        container->setDelegate(&recorder);
    }
    QWidget window;
    KLVTabView* container;
    Recorder recorder;
};

// The home tab takes 80 and the add button's area 30; the other tabs split the rest evenly. At
// width 1000 that is 890 for one tab and 445 each for two. The 25-wide button sits 2.5 inside its
// area, so after 80 + 890 it starts at 972.5.
TEST_F(Strip, SharesTheWidthAfterTheHomeTab) {
    auto* bar = container->tabBarView();
    bar->setupFrame();
    EXPECT_EQ(bar->addButtonFrame(), QRectF(82.5, 2.5, 25, 25));  // no tabs

    container->addTabViewItem(tab("首页", "WEB-HOME"));
    EXPECT_EQ(bar->itemFrame(0), QRectF(0, 0, 80, 30));
    EXPECT_EQ(bar->addButtonFrame(), QRectF(82.5, 2.5, 25, 25));  // share width 0

    container->addTabViewItem(tab("a", "FILE-PDF"));
    EXPECT_EQ(bar->itemFrame(1), QRectF(80, 0, 890, 30));
    EXPECT_EQ(bar->addButtonFrame(), QRectF(972.5, 2.5, 25, 25));

    container->addTabViewItem(tab("b", "WEB-NORMAL"));
    EXPECT_EQ(bar->itemFrame(1), QRectF(80, 0, 445, 30));
    EXPECT_EQ(bar->itemFrame(2), QRectF(525, 0, 445, 30));

    // A window narrower than the fixed parts leaves the tabs no width.
    window.resize(90, 600);
    // 90 - 80 - 30 is negative, and the share has to stop at 0 rather than give a negative width.
    container->resetFrame();
    EXPECT_EQ(bar->itemFrame(1).width(), 0);
}

// The first 80 stay reserved even when no home tab is there, so the tab starts at 80.
TEST_F(Strip, ALoneTabThatIsNotHomeHasNoWidth) {
    container->addTabViewItem(tab("a", "FILE-PDF"));
    EXPECT_EQ(container->tabBarView()->itemFrame(0), QRectF(80, 0, 0, 30));
}

TEST_F(Strip, IconsByKindInAnyCase) {
    // A kind without an entry of its own, such as FILE-EPUB or the empty one, gets the general
    // icon, while FILE-UNKNOWN has its own.
    const std::pair<const char*, const char*> cases[] = {
        {"FILE-PDF", "doc_action_pdf.png"},   {"file-pdf", "doc_action_pdf.png"},   {"FILE-DOCX", "doc_action_doc.png"},
        {"FILE-PPT", "doc_action_ppt.png"},   {"FILE-XLSX", "doc_action_xls.png"},  {"FILE-XLS", "doc_action_xls.png"},
        {"FILE-ZIP", "doc_action_zip.png"},   {"FILE-XDF", "doc_action_xdf.png"},   {"FILE-UNKNOWN", "doc_action_unknown.png"},
        {"FILE-EPUB", "icon-nuvex-icon.png"}, {"WEB-HOME", "icon.png"},             {"WEB-DISK", "icon-nuvex-icon.png"},
        {"WEB-NORMAL", "icon-nuvex-icon.png"}, {"", "icon-nuvex-icon.png"},
    };
    for (const auto& [kind, icon] : cases)
        EXPECT_EQ(shell::iconNameForKind(kind), icon) << kind;
    // The home tab's icon moves left, where the close button would be.
    auto* home = tab("首页", "WEB-HOME");
    container->addTabViewItem(home);
    EXPECT_EQ(home->imageV()->x(), 10);
    auto* other = tab("x", "FILE-PDF");
    container->addTabViewItem(other);
    EXPECT_EQ(other->imageV()->x(), 30);
}

// The title decides, not the kind: the second tab is WEB-NORMAL and still gets no close button.
TEST_F(Strip, NoCloseButtonOnATabTitledHome) {
    window.show();
    auto* home = tab("首页", "WEB-HOME");
    auto* other = tab("首页", "WEB-NORMAL");  // any tab of that title
    auto* doc = tab("doc", "FILE-PDF");
    for (auto* t : {home, other, doc})
        container->addTabViewItem(t);
    for (auto* t : {home, other, doc}) {
        // The events are sent straight to the tab, so the result does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(t, &enter);
        EXPECT_EQ(t->closeButton()->isVisibleTo(t), t == doc) << t->titleText().toStdString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(t, &leave);
        EXPECT_FALSE(t->closeButton()->isVisibleTo(t));
    }
}

TEST_F(Strip, ClosingSelectsTheLeftNeighbourOrTheLast) {
    std::vector<KLVTabBarItem*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(tab(QString::number(i), i == 0 ? "WEB-HOME" : "FILE-PDF"));
        container->addTabViewItem(items.back());
    }
    // Tab 3 is selected and tab 2 is closed, which shows that closing an unselected tab selects it
    // first.
    container->selectTabViewItemAtIndex(3);
    recorder.selected.clear();
    container->removeTabViewItem(items[2]);  // the closing tab, then its left neighbour
    EXPECT_EQ(recorder.selected, (std::vector<int>{2, 1}));
    EXPECT_EQ(container->selectedTabViewItem(), items[1]);
    EXPECT_EQ(container->tabView()->currentIndex(), 1);

    recorder.selected.clear();
    container->removeTabViewItem(items[0]);  // the first: the last one next
    // Index 2 is items[3] while the strip still holds items 0, 1 and 3. Had the closed tab gone
    // before the next selection, the log would say 1.
    EXPECT_EQ(recorder.selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(container->selectedTabViewItem(), items[3]);
    EXPECT_EQ(container->numberOfTabViewItems(), 2);
}

TEST_F(Strip, SelectionOutsideTheStripIsIgnored) {
    container->addTabViewItem(tab("0", "WEB-HOME"));
    recorder.selected.clear();
    // With one tab, 1 is the first index past the end.
    container->selectTabViewItemAtIndex(1);
    container->selectTabViewItemAtIndex(-1);
    auto* stranger = tab("x", "FILE-PDF");
    container->selectTabViewItem(stranger);
    EXPECT_TRUE(recorder.selected.empty());
    // The page goes first because it is reached through the item.
    delete stranger->itemView();
    delete stranger;
}

TEST_F(Strip, TheCollectionsPaneIsAtMost350) {
    EXPECT_EQ(container->collectionPaneWidth(), 0);
    container->setCollectionPaneWidth(500);
    // The window is shown and its pending events run before the width is read, so the cap is
    // checked on a laid-out pane.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(container->collectionPaneWidth(), 350);
    container->setCollectionPaneWidth(0);
    EXPECT_EQ(container->collectionPaneWidth(), 0);
}

// Random openings, closings and selections through the window keep strip
// item i, stack page i and controller i together.
TEST(TabModel, RandomAddCloseSelectKeepsTheThreeTogether) {
    // Locals are destroyed in reverse order, so the window goes before the files, the fakes and
    // the isolated home it was using.
    shell_test::IsolatedHome home;
    shell_test::FakeDocuments fakes;
    test_support::TempDir files;
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(QString::fromStdString(files.file("doc" + std::to_string(i) + ".pdf")));
        QFile f(paths.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    shell::MainWindowController window;
    window.windowDidLoad();
    window.resize(1200, 800);
    // A fixed seed repeats the same sequence on every run, so the step number in a failure message
    // is enough to find it again.
    std::mt19937 random(18);
    for (int step = 0; step < 300; ++step) {
        const int n = window.tabView()->numberOfTabViewItems();
        switch (random() % 4) {
        // Six paths and five pids over 300 steps mean that the same documents are asked for many
        // times, open or not.
        case 0: window.openDocumentWithFilePath(paths[random() % paths.size()]); break;
        case 1: window.openDocumentWithPid(QString::number(1 + random() % 5)); break;
        // The range includes n itself, one past the last tab, so selections that must be ignored
        // are mixed in.
        case 2: window.tabView()->selectTabViewItemAtIndex(int(random() % (n + 1))); break;
        case 3:
            // Index 0, the home tab, is never closed: with n = 4 the choice is 1 to 3. The test
            // for n > 1 also keeps the modulus from being 0.
            if (n > 1)
                window.tabViewDidRemoved(window.tabView(), window.tabView()->tabViewItemAtIndex(1 + int(random() % (n - 1))));
            break;
        }
        const auto& controllers = window.documentControllers();
        // The counts are asserted first because the loop below indexes all three lists with the
        // same i.
        ASSERT_EQ(int(controllers.size()), window.tabView()->numberOfTabViewItems()) << step;
        ASSERT_EQ(window.tabView()->tabView()->count(), window.tabView()->numberOfTabViewItems()) << step;
        for (int i = 0; i < int(controllers.size()); ++i) {
            KLVTabBarItem* item = window.tabView()->tabViewItemAtIndex(i);
            ASSERT_EQ(item->itemView(), controllers[size_t(i)]->view.data()) << step;
            // The stack's page is a wrapper around the item's view, so the view's parent is
            // compared, not the view itself.
            ASSERT_EQ(item->itemView()->parentWidget(), window.tabView()->tabView()->widget(i)) << step;
        }
        const int s = window.tabView()->selectedIndex();
        // The home tab always remains, so some tab must be selected after every step.
        ASSERT_GE(s, 0);
        ASSERT_EQ(window.tabView()->tabView()->currentIndex(), s) << step;
    }
}

}  // namespace
