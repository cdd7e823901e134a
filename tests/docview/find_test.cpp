// Find in a document: start page, directions, two columns, the last page,
// 500 hits, cancelling and closing, over a PDF with known words.
#include "docview_test_support.h"
#include "text_pdf.h"

#include "docview/klv_search_view.h"
#include "engine/pages/mu_hit_view.h"
#include "platform/main_queue.h"
#include "widgets/klv_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <condition_variable>
#include <mutex>

using namespace docview;
using namespace docview_test;

namespace {

// Twelve pages; the last one short, so the view cannot bring it to the top.
std::vector<TextPage> knownWords() {
    // Page numbers count from 0, and pages not set here keep the defaults of TextPage. The
    // repeated words matter: "alpha" is on 1 and 7, "omega" on 9 and 11, and "twin" on 2 and 3,
    // which share a row in two columns.
    std::vector<TextPage> pages(12);
    pages[0].text = "solo";
    pages[1].text = "alpha";
    pages[2].text = "twin";
    pages[3].text = "twin";
    // The byte e9 is é in Latin-1; the search for it is given as UTF-8 text.
    pages[4].text = "caf\xe9 au lait";
    std::string many;
    // Sixty lines of ten words make 600 hits, more than the 500 a page shows.
    for (int line = 0; line < 60; ++line)
        many += "many many many many many many many many many many\n";
    pages[5].text = many;
    pages[5].fontSize = 6;
    pages[7].text = "alpha beta";
    pages[9].text = "omega";
    pages[11].text = "omega";
    pages[11].height = 200;
    return pages;
}

// Keeps one controller open on the known words. Searches run on the MuPDF queue and report later,
// so a test has to call settle, directly or through type, before it looks at the result.
class Find : public DocViewTest {
protected:
    void SetUp() override {
        // Has to come first: it sets up the private home, the database and the print seam that
        // opening a document relies on.
        DocViewTest::SetUp();
        // Actual size at 100 %: the page tops are plain sums.
        platform::writePlistDictionary(cacheRoot() + "/setupInfo.plist", {{"ombrelux-default-keepLocation", "NO"}});
        path_ = temp("words.pdf");
        ASSERT_TRUE(writeTextPdf(path_, knownWords()));
        c_ = openLocal(path_);
        ASSERT_TRUE(c_->docRef());
        ASSERT_EQ(c_->pageCount(), 12);
    }
    void TearDown() override {
        // The controller goes while the database and the alert recorder that the base class takes
        // down are still in place.
        c_.reset();
        DocViewTest::TearDown();
    }

    // Every search queued so far has reported.
    void settle() {
        // The order matters: the empty task returns once the searches queued before it have run,
        // then the main queue delivers their results, and pump handles the Qt events that follow.
        pages::mupdfQueue()->sync([] {});
        platform::drainMainQueue();
        pump();
    }
    void type(const QString& text) {
        c_->searchView()->searchTextField()->setText(text);
        // Called by hand, because setText does not emit textEdited as real typing does.
        c_->controlTextDidChange();
        settle();
    }
    // True only when both buttons are enabled, so false alone does not say that both are disabled.
    bool buttonsEnabled() const {
        return c_->searchView()->searchPrevButton()->isEnabled() && c_->searchView()->searchNextButton()->isEnabled();
    }
    // The pages whose views show hits.
    std::vector<int> pagesWithHits() const {
        std::vector<int> shown;
        for (pages::MuPageView* view : c_->pageViews())
            if (view->hitView())
                shown.push_back(view->number());
        return shown;
    }

    std::string path_;
    std::unique_ptr<MuDocumentController> c_;
};

enum class Step { Type, Next, Prev };
constexpr int kNone = -1;     // "no search results found": buttons disabled, earlier hits stay
constexpr int kNothing = -2;  // the start page is outside the document: nothing changes

struct Action {
    Step step;
    // A page number from 0 up, or one of the two negative constants, which no page can collide
    // with.
    int expected;
};

struct FindCase {
    const char* name;
    int columns;
    int startPage;
    const char* text;  // UTF-8
    std::vector<Action> actions;
};

TEST_F(Find, DirectionsColumnsAndTheLastPage) {
    const FindCase cases[] = {
        {"from the current page on, no wrap-around", 1, 3, "alpha", {{Step::Type, 7}, {Step::Next, kNone}}},
        {"hits on the current page: next starts after it", 1, 1, "alpha",
         {{Step::Type, 1}, {Step::Next, 7}, {Step::Prev, 1}, {Step::Prev, kNone}}},
        {"backward from page 0 with its hits shown", 1, 0, "solo", {{Step::Type, 0}, {Step::Prev, kNothing}}},
        {"a last page that cannot reach the top is not found twice", 1, 0, "omega",
         {{Step::Type, 9}, {Step::Next, 11}, {Step::Next, kNothing}, {Step::Prev, 9}}},
        {"two columns: the right page of a row follows its left", 2, 0, "twin",
         {{Step::Type, 2}, {Step::Next, 3}, {Step::Next, kNone}, {Step::Prev, 2}}},
        {"non-ASCII text", 1, 0, "café", {{Step::Type, 4}}},
        {"empty text finds nothing", 1, 0, "", {{Step::Type, kNone}}},
        {"a long text finds nothing", 1, 0, "alpha alpha alpha alpha alpha alpha alpha alpha alpha alpha alpha",
         {{Step::Type, kNone}}},
    };
    for (const FindCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        // Clears the text, the hits and the search page left by the previous case, so each case
        // starts fresh.
        c_->hiddenSearchView();
        if (fc.columns == 2)
            c_->doublePageWithToolView(nullptr);
        else
            c_->singlePageWithToolView(nullptr);
        c_->gotoPage(fc.startPage);
        // Checked for one column only; in two columns a row holds two pages.
        if (fc.columns == 1)
            ASSERT_EQ(c_->current(), fc.startPage);
        c_->searchWithToolView(nullptr);
        for (std::size_t i = 0; i < fc.actions.size(); ++i) {
            SCOPED_TRACE(i);
            const Action& a = fc.actions[i];
            // The state before the step, for the outcomes that must leave it alone.
            const int before = c_->searchPage();
            const bool enabledBefore = buttonsEnabled();
            const std::vector<int> hitsBefore = pagesWithHits();
            if (a.step == Step::Type)
                type(QString::fromUtf8(fc.text));
            else {
                if (a.step == Step::Next)
                    c_->searchNextWithToolView(nullptr);
                else
                    c_->searchPrevWithToolView(nullptr);
                settle();
            }
            if (a.expected >= 0) {
                EXPECT_EQ(c_->searchPage(), a.expected);
                // Exactly one page may show hits, so those of the page found before must be gone.
                EXPECT_EQ(pagesWithHits(), std::vector<int>{a.expected});
                EXPECT_TRUE(buttonsEnabled());
            } else if (a.expected == kNone) {
                EXPECT_EQ(c_->searchPage(), before);
                EXPECT_EQ(pagesWithHits(), hitsBefore);
                // A failed search keeps the old page and hits but disables the buttons. For
                // "alpha" from page 3, Next after page 7 ends here, as the search does not wrap
                // round to page 1.
                EXPECT_FALSE(buttonsEnabled());
            } else {
                EXPECT_EQ(c_->searchPage(), before);
                // With no page left to search, even the buttons keep their state: after "omega" on
                // page 11, the last one, Next would have to start at page 12.
                EXPECT_EQ(buttonsEnabled(), enabledBefore);
            }
        }
    }
}

TEST_F(Find, DisabledButtonsIgnoreClicks) {
    c_->searchWithToolView(nullptr);
    c_->gotoPage(3);
    type("alpha");
    ASSERT_EQ(c_->searchPage(), 7);
    QTest::mouseClick(c_->searchView()->searchNextButton(), Qt::LeftButton);
    settle();
    // Lets 50 ms of events pass, so anything the click sets off late has started; the second
    // settle then waits for its search.
    pump(50);
    settle();
    ASSERT_FALSE(buttonsEnabled());  // nothing after page 7
    const int current = c_->current();
    // "alpha" is also on page 1, so a click that got through would move the search page from 7 to
    // 1.
    QTest::mouseClick(c_->searchView()->searchPrevButton(), Qt::LeftButton);
    pump(50);
    settle();
    EXPECT_EQ(c_->current(), current);
    EXPECT_EQ(c_->searchPage(), 7);
}

TEST_F(Find, APageWithMoreThan500HitsShows500) {
    type("many");
    ASSERT_EQ(c_->searchPage(), 5);
    pages::MuPageView* view = c_->pageViewWithNumber(5);
    ASSERT_TRUE(view && view->hitView());
    EXPECT_EQ(view->hitView()->hitCount(), 500);
}

TEST_F(Find, ScrollingAwayClearsTheHitsAndNextStartsThere) {
    type("alpha");
    ASSERT_EQ(c_->searchPage(), 1);
    // Moves the view without searching: page 4 comes to the top while the text stays in the field.
    c_->canvas()->scrollPoint(QPointF(0, c_->layout().pageTopOf(4)));
    EXPECT_EQ(c_->searchPage(), -1);
    EXPECT_TRUE(pagesWithHits().empty());
    EXPECT_FALSE(buttonsEnabled());
    c_->searchNextWithToolView(nullptr);
    settle();
    // Starts from page 4, where the view now is, and so reaches 7.
    EXPECT_EQ(c_->searchPage(), 7);
}

// Holds the MuPDF queue until released, so searches queue up behind it.
class QueueGate {
public:
    QueueGate() {
        pages::mupdfQueue()->async([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate covers a release that comes before the task starts waiting, as well as
            // spurious wake-ups.
            wake_.wait(lock, [this] { return open_; });
        });
    }
    // The waiting task still holds the lock as it wakes: wait for it to end
    // before the mutex goes.
    ~QueueGate() {
        // Harmless after an earlier release, and it frees the queue if a test leaves its block
        // early.
        release();
        pages::mupdfQueue()->sync([] {});
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the waiting task cannot check the flag and then miss the
        // notification.
        open_ = true;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool open_ = false;
};

TEST_F(Find, ANewerTextOrCloseCancelsOlderSearches) {
    c_->searchWithToolView(nullptr);
    {
        QueueGate gate;
        c_->searchView()->searchTextField()->setText("alpha");
        // This search waits behind the gate and is out of date before it can run. If it still
        // counted, page 1 would be found.
        c_->controlTextDidChange();
        c_->searchView()->searchTextField()->setText("omega");
        c_->controlTextDidChange();
        gate.release();
    }
    settle();
    EXPECT_EQ(c_->searchPage(), 9);
    EXPECT_EQ(pagesWithHits(), std::vector<int>{9});

    // Back to the start, because "alpha" does not occur from page 9 on; a search that survived the
    // close would then find page 1 and show itself.
    c_->gotoPage(0);
    {
        QueueGate gate;
        c_->searchView()->searchTextField()->setText("alpha");
        c_->controlTextDidChange();
        c_->hiddenSearchView();
        gate.release();
    }
    settle();
    EXPECT_EQ(c_->searchPage(), -1);
    EXPECT_EQ(c_->current(), 0);  // the view did not move
}

// Typed as the user types it: each letter searches, and the field keeps
// the keyboard for the next one.
TEST_F(Find, TypingAWordKeepsTheKeyboardInTheField) {
    c_->show();
    c_->activateWindow();
    // Key focus needs an active window, so the test waits for that before opening the bar.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c_.get()));
    c_->findClick();
    QLineEdit* field = c_->searchView()->searchTextField();
    for (const char letter : std::string("omega")) {
        // Each letter goes where the keyboard is, after the last search reported.
        QWidget* focus = QApplication::focusWidget();
        // If a search result took the focus away, the next letter would go elsewhere. The view
        // does move on the way: "o" is already found in "solo" on page 0, and "om" first on page
        // 9.
        ASSERT_EQ(focus, field) << letter;
        QTest::keyClick(focus, letter);
        settle();
    }
    EXPECT_EQ(field->text(), QStringLiteral("omega"));
    EXPECT_EQ(c_->searchPage(), 9);
    EXPECT_EQ(pagesWithHits(), std::vector<int>{9});
}

TEST_F(Find, CloseEmptiesTheTextHidesTheBarAndClearsEveryHit) {
    c_->findClick();
    EXPECT_TRUE(c_->searchView()->isVisible());
    type("omega");
    ASSERT_EQ(pagesWithHits(), std::vector<int>{9});
    c_->hiddenSearchView();
    EXPECT_FALSE(c_->searchView()->isVisible());
    // The bar keeps no text, so opening it again starts with an empty field.
    EXPECT_TRUE(c_->searchView()->searchTextField()->text().isEmpty());
    EXPECT_TRUE(pagesWithHits().empty());
    EXPECT_EQ(c_->searchPage(), -1);
    EXPECT_FALSE(buttonsEnabled());
}

TEST_F(Find, TheBarStandsUnderTheToolBarFromTheRight) {
    KLVSearchView* bar = c_->searchView();
    // In a view 800 wide the bar starts at x = 410 and ends 40 short of the right edge.
    EXPECT_EQ(bar->geometry(), QRect(c_->width() - 40 - 350, 40, 350, 40));
    EXPECT_EQ(bar->searchTextField()->geometry(), QRect(10, 10, 220, 20));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(buttonsEnabled());
}

}  // namespace
