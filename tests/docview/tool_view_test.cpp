// The document tool bar: controls and places, what each click sends and in
// which state, the page label, the zoom box and the open button.
#include "docview/mu_tool_view.h"
#include "service/scoped_bookmark.h"
#include "tests/support/test_support.h"
#include "widgets/klv_button.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace docview;

namespace {

// Delegate that turns the calls it receives into lines of text. Several lines also read the bar's
// state at the moment of the call, so a test can tell whether the bar changed before or after it
// told its delegate. bar must point at the tool bar before such a call arrives.
struct Recorder : MuToolViewDegate {
    MuToolView* bar = nullptr;
    std::vector<std::string> calls;
    void note(const std::string& s) { calls.push_back(s); }
    void jumpPrevPageToolView(MuToolView*) override { note("prev"); }
    void jumpNextPageToolView(MuToolView*) override { note("next"); }
    void singlePageWithToolView(MuToolView*) override {
        note(std::string("single ") + (bar->singlePageButton()->selected() ? "on" : "off"));
    }
    void doublePageWithToolView(MuToolView*) override {
        // Adds a mark if the single button is still on, so a plain "double on" also shows that the
        // two buttons exclude each other.
        note(std::string("double ") + (bar->doublePageButton()->selected() ? "on" : "off") +
             (bar->singlePageButton()->selected() ? " single-on" : ""));
    }
    void zoomPopUpButtonSelectionWithString(const QString& title, MuToolView*) override {
        note("zoom " + title.toStdString() + " shown " + bar->zoomTitle().toStdString());
    }
    void noteWithToolView(MuToolView*) override {
        note(std::string("note ") + (bar->noteButton()->selected() ? "on" : "off"));
    }
    void openFileWithPath(const QString& path, MuToolView*) override {
        // Looks the path up in the shared bookmarks during the call; recording it only afterwards
        // would give "not bookmarked".
        note(std::string("open ") +
             (service::KLVScopedBookMark::defaultShareBookmark().bookmarkStartAccessingSecurityScopedResourceWithFilePath(path)
                  ? "bookmarked"
                  : "not bookmarked"));
    }
};

// Handling one event can post another, so the queue is run five times before the next click.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(ToolView, BuildsTheTwentyTwoControlsInTheirPlaces) {
    MuToolView bar;
    bar.resize(1200, MuToolView::kHeight);
    // Only direct children count, which leaves out widgets nested inside a control. 15 buttons, a
    // field, a label, a tool button and four split lines make 22.
    EXPECT_EQ(bar.findChildren<widgets::KLVButton*>(Qt::FindDirectChildrenOnly).size(), 15);
    EXPECT_EQ(bar.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).size(), 1);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(bar.splitLine(i)->width(), 1);

    // QRect::right() is the last pixel inside, x + width - 1; adding 1 gives the outer edge. A
    // control at x 10 with width 20 ends at 30, so one starting at 55 has a gap of 25.
    auto right = [](QWidget* w) { return w->geometry().right() + 1; };
    struct Gap {
        QWidget* before;
        QWidget* after;
        int gap;
    } gaps[] = {
        {bar.openFileButton(), bar.cloudButton(), 25},       {bar.saveFileButton(), bar.prevPageButton(), 35},
        {bar.nextPageButton(), bar.pageTextField(), 25},     {bar.pageTextField(), bar.pageLabel(), 0},
        {bar.pageLabel(), bar.singlePageButton(), 35},       {bar.doublePageButton(), bar.adaptWidthButton(), 25},
        {bar.adaptPageButton(), bar.zoomOutButton(), 35},    {bar.zoomInButton(), bar.zoomPopUpButton(), 25},
        {bar.zoomPopUpButton(), bar.collectButton(), 35},    {bar.searchButton(), bar.noteButton(), 25},
    };
    for (const Gap& g : gaps)
        EXPECT_NEAR(g.after->x() - right(g.before), g.gap, 1) << g.after->metaObject()->className();
    EXPECT_EQ(bar.openFileButton()->size(), QSize(20, 23));
    EXPECT_EQ(bar.zoomPopUpButton()->size(), QSize(100, 25));
    EXPECT_TRUE(bar.singlePageButton()->selected());
    EXPECT_FALSE(bar.openFileButton()->normalImage().isNull());
}

TEST(ToolView, PageLabelIsReplacedAtItsTextWidthAndTheOthersStay) {
    MuToolView bar;
    QFont font;
    font.setPointSizeF(14);
    QFontMetricsF metrics(font);
    EXPECT_EQ(bar.pageLabel()->text(), " / 0");
    // The first width is measured for " / 01", one digit more than the text shown, and without the
    // 20 pixels expected after setCurrentPage below.
    EXPECT_NEAR(bar.pageLabel()->width(), metrics.horizontalAdvance(" / 01"), 1);
    const QRect single = bar.singlePageButton()->geometry();
    bar.setCurrentPage("3", " / 1234");
    EXPECT_EQ(bar.pageTextField()->text(), "3");
    EXPECT_EQ(bar.pageLabel()->text(), " / 1234");
    EXPECT_NEAR(bar.pageLabel()->width(), metrics.horizontalAdvance(" / 1234") + 20, 1);
    EXPECT_EQ(bar.pageLabel()->x(), bar.pageTextField()->geometry().right() + 1);
    // The wider label must not push the controls to its right: the button keeps the geometry saved
    // before the change.
    EXPECT_EQ(bar.singlePageButton()->geometry(), single);
}

TEST(ToolView, ZoomBoxShowsTheChoiceBeforeSendingIt) {
    MuToolView bar;
    Recorder r;
    r.bar = &bar;
    bar.setDelegate(&r);
    const QList<QAction*> items = bar.zoomPopUpButton()->menu()->actions();
    ASSERT_EQ(items.size(), 18);
    QStringList titles;
    for (QAction* a : items)
        titles << a->text();
    // Menu entries stand in the order of datalist(), so an action's index is also an index into
    // that list.
    EXPECT_EQ(titles, bar.datalist());
    EXPECT_EQ(titles.first(), "适合页面");
    EXPECT_EQ(titles.last(), "8.33%");
    // Index 17 is the last of the 18 entries. The recorded line holds the title passed and the
    // title shown, both read during the call.
    items[17]->trigger();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"zoom 8.33% shown 8.33%"}));
}

TEST(ToolView, ColumnButtonsSelectBeforeSendingAndTheNoteButtonToggles) {
    MuToolView bar;
    bar.resize(1200, MuToolView::kHeight);
    bar.show();
    Recorder r;
    r.bar = &bar;
    bar.setDelegate(&r);
    QTest::mouseClick(bar.doublePageButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(bar.doublePageButton(), Qt::LeftButton);  // no change of count: still sent
    settle();
    QTest::mouseClick(bar.singlePageButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(bar.noteButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(bar.noteButton(), Qt::LeftButton);
    settle();
    // Single is selected from the start, so the first click changes the state. The two note
    // entries show that the button toggles before each call.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"double on", "double on", "single on", "note on", "note off"}));
}

TEST(ToolView, OpenRecordsTheBookmarkBeforeHandingThePathOn) {
    test_support::ScopedXdgHome home;
    const std::string path = home.dir().file("chosen.pdf");
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    MuToolView bar;
    Recorder r;
    r.bar = &bar;
    bar.setDelegate(&r);
    // Takes the place of the file panel; an empty string counts as dismissed.
    bar.choosePath = [&](QWidget*) { return QString::fromStdString(path); };
    bar.openFileButtonClick();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"open bookmarked"}));
    // Dismissing the panel sends nothing.
    bar.choosePath = [](QWidget*) { return QString(); };
    bar.openFileButtonClick();
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST(ToolView, ClicksWithoutADelegateDoNothing) {
    MuToolView bar;
    bar.prevPageButtonClick();
    bar.zoomPopUpButtonClick(3);
    // 99 lies beyond the 18 menu entries and must not be used as an index.
    bar.zoomPopUpButtonClick(99);
    bar.noteButtonClick();
    EXPECT_EQ(bar.zoomTitle(), "适合内容");
}

}  // namespace
