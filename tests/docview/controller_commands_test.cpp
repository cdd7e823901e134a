// Zoom, fit modes, columns, full screen and navigation of a laid-out local
// document.
#include "docview_test_support.h"

#include "docview/zoom.h"
#include "widgets/klv_button.h"

#include <QLineEdit>
#include <QTest>

using namespace docview;
using namespace docview_test;

namespace {

// The tool bar takes 40 of the 740 points, so the tests write the visible height as H - 40; in
// full screen the canvas gets all 740.
constexpr double W = 1000, H = 740;  // visible height 700

class ControllerCommands : public DocViewTest {
protected:
    // Twelve pages of mixed heights, laid out in actual size.
    std::unique_ptr<MuDocumentController> open(int pages = 12) {
        const std::string path = temp("commands.pdf");
        // Pages 1, 4, 7 and 10 are 500 high and the others 800, so a jump worked out from one
        // constant page height would land in the wrong place.
        std::vector<PageSize> sizes;
        for (int i = 0; i < pages; ++i)
            sizes.push_back({600, i % 3 == 1 ? 500.0 : 800.0});
        EXPECT_TRUE(writePdf(path, sizes));
        auto c = openLocal(path, W, H);
        c->scaleToRealSize();
        return c;
    }
    static double Y(MuDocumentController& c) { return c.canvas()->origin().y(); }
};

// Stands in for the window and keeps the messages in the order they arrive. The controller pointer
// is borrowed and may stay null; once set, it lets the full screen message sample the fit mode
// while that call is still running.
struct Recorder : MuToolViewDegate {
    std::vector<std::string> calls;
    MuDocumentController* controller = nullptr;
    int adaptTypeSeen = -1;
    void adaptFullScreenToolView(MuToolView*) override {
        calls.push_back("fullScreen");
        adaptTypeSeen = controller ? controller->adaptType() : -1;
    }
    void openFileWithPath(const QString& path, MuToolView*) override { calls.push_back("open " + path.toStdString()); }
    void cloudFileWithToolView(MuToolView*) override { calls.push_back("cloud"); }
    void collectPDFFileWithToolView(MuToolView*) override { calls.push_back("collect"); }
};

// A step multiplies the scale by 1.25 or 0.8 and is then held at 16 going in and at 0.25 going
// out: 14 would give 17.5 and becomes 16, 0.3 would give 0.24 and becomes 0.25. Each bound belongs
// to its own direction, so zooming in from 0.1 gives 0.125, while zooming out from 0.125 raises
// the scale to 0.25.
TEST_F(ControllerCommands, ZoomStepsAndTitles) {
    auto c = open();
    struct Case {
        double from;
        bool in;
        double to;
        const char* title;
    } cases[] = {
        {1.0, true, 1.25, "125%"},   {1.25, true, 1.5625, "156%"}, {1.0, false, double(0.8f), "80%"},
        {14, true, 16, "1600%"},     {32, true, 16, "1600%"},      {0.3, false, 0.25, "25%"},
        {0.125, false, 0.25, "25%"}, {0.1, true, 0.125, "12%"},
    };
    for (const Case& k : cases) {
        c->scaleToRatio(k.from);
        k.in ? c->zoomIn() : c->zoomOut();
        EXPECT_DOUBLE_EQ(c->scale(), k.to) << k.from;
        EXPECT_EQ(c->toolView()->zoomTitle(), k.title) << k.from;
        EXPECT_EQ(c->adaptType(), kActualSize);
    }
    // At the bounds nothing changes, not even the title.
    for (auto [at, in] : {std::pair{16.0, true}, std::pair{0.25, false}}) {
        c->scaleToRatio(at);
        // A marker title shows a rewrite that would otherwise go unseen, since a fresh 1600% or
        // 25% would equal the text already there.
        c->toolView()->setZoomTitle("kept");
        in ? c->zoomIn() : c->zoomOut();
        EXPECT_EQ(c->scale(), at);
        EXPECT_EQ(c->toolView()->zoomTitle(), "kept");
    }
}

// The rows run in order on one controller and the mode carries over: 200% ends in kFitPage because
// the row before it chose the fit page. Choices from the box are not held to the limits of the
// zoom steps, so 6400% gives 64 and 8.33% gives about 0.083.
TEST_F(ControllerCommands, ZoomBoxChoices) {
    auto c = open();
    struct Case {
        const char* choice;
        const char* shown;
        int adapt;
        double scale;
    } cases[] = {
        {"8.33%", "8%", kActualSize, double(0.0833f)},
        {"12.5%", "12%", kActualSize, 0.125},
        {"适合内容", "适合页面", kFitPage, 1.0},
        {"实际大小", "实际大小", kActualSize, 1.0},
        {"6400%", "6400%", kActualSize, 64},
        {"适合页面", "适合页面", kFitPage, 1.0},
        {"200%", "200%", kFitPage, 2.0},  // a fixed scale keeps the fit mode
    };
    for (const Case& k : cases) {
        const int index = c->toolView()->datalist().indexOf(QString::fromUtf8(k.choice));
        ASSERT_GE(index, 0) << k.choice;
        c->toolView()->zoomPopUpButtonClick(index);
        EXPECT_EQ(c->toolView()->zoomTitle(), QString::fromUtf8(k.shown)) << k.choice;
        EXPECT_EQ(c->adaptType(), k.adapt) << k.choice;
        EXPECT_DOUBLE_EQ(c->scale(), k.scale) << k.choice;
    }
    c->scaleToAdaptContent();
    EXPECT_EQ(c->toolView()->zoomTitle(), "适合内容");
}

// The first call remembers the scale and mode and fits the 600 wide page, 1000 / 600 or about
// 1.667. The second puts back 1.5 and kActualSize but leaves the fit width title standing.
TEST_F(ControllerCommands, FitWidthTogglesAndKeepsItsFlagAcrossOtherCommands) {
    auto c = open();
    c->scaleToRatio(1.5);
    c->scaleToAdaptWidth();
    EXPECT_EQ(c->adaptType(), kFitWidth);
    EXPECT_DOUBLE_EQ(c->scale(), W / 600);
    c->scaleToAdaptWidth();
    EXPECT_EQ(c->adaptType(), kActualSize);
    EXPECT_DOUBLE_EQ(c->scale(), 1.5);
    EXPECT_EQ(c->toolView()->zoomTitle(), "适合宽度");

    c->scaleToAdaptWidth();
    c->zoomIn();  // leaves the remembered mode set
    c->doublePageWithToolView(nullptr);
    // With the flag still set, the next call goes back instead of fitting again: the zoomed scale,
    // about 2.083, is dropped for the 1.5 remembered before the fit.
    EXPECT_TRUE(c->backAdaptWidth());
    c->scaleToAdaptWidth();
    EXPECT_EQ(c->adaptType(), kActualSize);
    EXPECT_DOUBLE_EQ(c->scale(), 1.5);
    EXPECT_EQ(c->columnsNumber(), 2);  // columns are not part of it

    // In two columns each page is half the view wide and the document view
    // is 10 points wider than the view.
    c->scaleToAdaptWidth();
    EXPECT_DOUBLE_EQ(c->scale(), (W / 2) / 600);
    EXPECT_DOUBLE_EQ(c->canvas()->documentSize().width(), W + 10);
}

TEST_F(ControllerCommands, ColumnsChangeOnlyTheCount) {
    auto c = open();
    c->scaleToRatio(0.75);
    c->doublePageWithToolView(nullptr);
    EXPECT_EQ(c->columnsNumber(), 2);
    EXPECT_EQ(c->scale(), 0.75);
    EXPECT_EQ(c->adaptType(), kActualSize);
    c->singlePageWithToolView(nullptr);
    EXPECT_EQ(c->columnsNumber(), 1);
}

TEST_F(ControllerCommands, FullScreenTellsTheWindowFirstAndUsesTheWholeHeight) {
    auto c = open();
    Recorder shell;
    shell.controller = c.get();
    c->setDelegate(&shell);
    c->scaleToRatio(2);
    c->adaptPageToolView(c->toolView());  // the fit page button
    ASSERT_EQ(shell.calls, (std::vector<std::string>{"fullScreen"}));
    // The delegate saw the old mode, so it is called before the controller switches to
    // kFullScreen; a window that reads the mode inside the callback must expect the previous one.
    EXPECT_EQ(shell.adaptTypeSeen, kActualSize);
    EXPECT_EQ(c->adaptType(), kFullScreen);
    EXPECT_EQ(c->scale(), 1.0);
    EXPECT_EQ(c->toolView()->zoomTitle(), "适合页面");
    EXPECT_EQ(c->toolView()->height(), 0);
    EXPECT_EQ(c->canvas()->geometry(), QRect(0, 0, int(W), int(H)));
    EXPECT_EQ(c->canvas()->visibleSize(), QSizeF(W, H));

    c->toolView()->setZoomTitle("kept");
    c->exitFullScreen();
    // Leaving goes to the fit page, not back to the scale of 2 and kActualSize that held before
    // full screen.
    EXPECT_EQ(c->adaptType(), kFitPage);
    EXPECT_EQ(c->scale(), 1.0);
    EXPECT_EQ(c->toolView()->zoomTitle(), "kept");
    EXPECT_EQ(c->toolView()->height(), MuToolView::kHeight);
    EXPECT_EQ(c->canvas()->visibleSize(), QSizeF(W, H - 40));
    // shell is declared after c and so destroyed first; clearing the delegate keeps the controller
    // from being left with a pointer to a dead object.
    c->setDelegate(nullptr);
}

TEST_F(ControllerCommands, GoToPageClampsAndShowsThePageAtTheTop) {
    auto c = open();
    struct Case {
        int asked, shown;
    } cases[] = {{5, 5}, {-4, 0}, {99, 11}, {0, 0}};
    for (const Case& k : cases) {
        c->gotoPage(k.asked);
        const double top = c->layout().pageTopOf(k.shown);
        const double end = c->canvas()->documentSize().height() - (H - 40);
        // A page near the end may not reach the top, because scrolling stops 700 points short of
        // the document's height; in that case the current page is left unchecked.
        EXPECT_DOUBLE_EQ(Y(*c), std::min(top, end)) << k.asked;
        if (top <= end)
            EXPECT_EQ(c->current(), k.shown) << k.asked;
    }
    c->gotoLastPage();
    EXPECT_EQ(c->toolView()->pageTextField()->text(), "12");
    c->gotoFirstPage();
    EXPECT_EQ(Y(*c), 0);
}

TEST_F(ControllerCommands, ReturnInThePageFieldGoesToThatPageAndDropsFocus) {
    auto c = open();
    c->activateWindow();
    QLineEdit* field = c->toolView()->pageTextField();
    field->setFocus();
    field->setText("7");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(c->current(), 6);
    EXPECT_FALSE(field->hasFocus());
    // Text that is no number gives page 1.
    field->setText("");
    EXPECT_TRUE(c->textFieldReturn(field));
    EXPECT_EQ(c->current(), 0);
    // Return in another field is consumed and does nothing else.
    QLineEdit other;
    EXPECT_TRUE(c->textFieldReturn(&other));
    EXPECT_EQ(c->current(), 0);
}

TEST_F(ControllerCommands, NextAndPreviousPageKeepThePlaceWithinThePageExactly) {
    auto c = open();
    c->scaleToRatio(1.3);
    const LayoutModel& m = c->layout();
    c->canvas()->scrollPoint(QPointF(0, m.pageTopOf(2) + 123.4));
    c->boundsDidChangeNotification();
    ASSERT_EQ(c->current(), 2);
    for (int step = 0; step < 6; ++step)
        c->gotoNextPage();
    EXPECT_EQ(c->current(), 8);
    // The distance is measured from each page's own top, so six steps over pages of 500 and 800
    // points arrive at the same 123.4. The tight tolerance would show a position rounded to whole
    // points on the way.
    EXPECT_NEAR(Y(*c), m.pageTopOf(8) + 123.4, 1e-9);
    for (int step = 0; step < 6; ++step)
        c->gotoPrevPage();
    EXPECT_EQ(c->current(), 2);
    EXPECT_NEAR(Y(*c), m.pageTopOf(2) + 123.4, 1e-9);
    // The ends stay where they are.
    c->gotoPage(0);
    c->gotoPrevPage();
    EXPECT_EQ(c->current(), 0);
    EXPECT_EQ(Y(*c), 0);
}

TEST_F(ControllerCommands, NextAndPreviousPageInTwoColumnsMoveByRows) {
    auto c = open();
    c->scaleToRatio(0.5);
    c->doublePageWithToolView(nullptr);
    const LayoutModel& m = c->layout();
    c->gotoPage(2);
    c->gotoNextPage();
    EXPECT_DOUBLE_EQ(Y(*c), m.pageTopOf(4));
    // The pass took the right page of the row in view for the current one.
    const double before = Y(*c);
    // The current page may be 4 or 5 here, and integer division sends both to row 1, the row
    // above: (5 - 2) / 2 is 1. The row height is unscaled, hence the factor 0.5 below, while the
    // 10 points taken off with it are not scaled.
    const int row = (c->current() - 2) / 2;
    c->gotoPrevPage();
    EXPECT_NEAR(Y(*c), before - 10 - 0.5 * m.rowHeight(row), 1e-4);
}

TEST_F(ControllerCommands, ScreensMoveByTheVisibleHeightAndStopAtTheEnds) {
    auto c = open();
    c->gotoPage(0);
    c->gotoNextScreenPage();
    EXPECT_DOUBLE_EQ(Y(*c), H - 40);
    c->canvas()->scrollPoint(QPointF(0, 300));
    // A full step back from 300 would end at -400, so the move stops at 0.
    c->gotoPrevScreenPage();
    EXPECT_EQ(Y(*c), 0);
    c->gotoLastPage();
    c->gotoNextScreenPage();
    const double end = Y(*c);
    EXPECT_DOUBLE_EQ(end, c->canvas()->documentSize().height() - (H - 40));
    c->gotoNextScreenPage();
    EXPECT_EQ(Y(*c), end);
    EXPECT_EQ(c->current(), 11);
}

TEST_F(ControllerCommands, ToolBarMessagesForTheWindowArePassedOn) {
    auto c = open();
    Recorder shell;
    c->setDelegate(&shell);
    c->toolView()->cloudButtonClick();
    c->toolView()->collectButtonClick();
    c->toolView()->openChosenFile(QString::fromStdString(temp("commands.pdf")));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"cloud", "collect", "open " + temp("commands.pdf")}));
    c->setDelegate(nullptr);
    c->toolView()->cloudButtonClick();  // nobody to tell
    EXPECT_EQ(shell.calls.size(), 3u);
}

TEST_F(ControllerCommands, LoadNewPageCallsFinishWhenAViewIsThere) {
    auto c = open();
    c->show();
    int finished = 0;
    c->loadNewPage(7, [&] { ++finished; });
    EXPECT_EQ(c->current(), 7);
    // Read straight after the call with no turn of the event loop between, so finish has run
    // before loadNewPage returns.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(c->pageViewWithNumber(7));
    EXPECT_EQ(c->toolView()->pageTextField()->text(), "8");
    c->loadNewPage(-3, [&] { ++finished; });
    EXPECT_EQ(c->current(), 0);
    EXPECT_EQ(finished, 2);
}

}  // namespace
