// Page words: building words from a line's characters, the nearest line to
// a point, the words between two points, and extraction from real pages.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_word.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/page_words.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pages;

namespace {

// Word building, hit-testing and selection are checked on hand-made lines with exact coordinates;
// extraction is checked on small PDFs written to a temporary directory. The first group calls
// PageWordBuilder, unionRect, closetLineFromWords and selectFrom directly, with makeWord() and
// threeLines() as input and selectedText() turning selectFrom's three callbacks into one string.
// The second group goes through wordsOf(), which loads the page and extracts its words on the
// MuPDF queue, so startMuPDF() has to run first. Rectangles are x, y, width, height with y growing
// downwards.
MuWord makeWord(const std::u16string& text, double x, double y, double w, double h) {
    MuWord word;
    word.setString(text);
    word.setRect(WordRect{x, y, w, h});
    return word;
}

// Three lines, ten points a character, a gap of ten between words.
WordLines threeLines() {
    // The rows cover y 0 to 10, 20 to 30 and 40 to 50, so the gap between lines is ten as well.
    // The expected texts, distances and rectangles below are worked out from these numbers.
    return {
        {makeWord(u"alpha", 0, 0, 50, 10), makeWord(u"beta", 60, 0, 40, 10), makeWord(u"gamma", 110, 0, 50, 10)},
        {makeWord(u"one", 0, 20, 30, 10), makeWord(u"two", 40, 20, 30, 10), makeWord(u"three", 80, 20, 50, 10)},
        {makeWord(u"red", 0, 40, 30, 10), makeWord(u"green", 40, 40, 50, 10), makeWord(u"blue", 100, 40, 40, 10)},
    };
}

std::string utf8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

// The selection as the overlay shows it: words joined by a space, lines by
// a line feed, empty lines left out.
std::string selectedText(const WordLines& lines, WordPoint p1, WordPoint p2, std::vector<WordRect>* rects = nullptr) {
    std::string text, line;
    // Tells whether a line has already been written, so that the line feed goes between lines and
    // not before the first.
    bool any = false;
    selectFrom(
        p1, p2, lines, [&] { line.clear(); },
        [&](const MuWord& w) {
            if (!line.empty())
                line += ' ';
            line += utf8(w.string());
            // Rectangles are appended, not replaced: a caller who reuses the vector has to clear
            // it first.
            if (rects)
                rects->push_back(w.rect());
        },
        [&] {
            // selectFrom also brackets lines that get no words; dropping them here keeps blank
            // lines out of the text.
            if (line.empty())
                return;
            if (any)
                text += '\n';
            text += line;
            any = true;
        });
    return text;
}

TEST(PageWords, BuilderSplitsOnlyAtSpacesAndKeepsNoEmptyWordOrLine) {
    // A line that yields no word is missing from the expected list too, so input and output line
    // counts may differ: "x", "" and "y" give two lines.
    struct Case {
        const char* name;
        std::vector<std::u32string> lines;
        std::vector<std::vector<std::u16string>> words;
    } cases[] = {
        {"two spaces between", {U"ab  cd"}, {{u"ab", u"cd"}}},
        {"spaces only", {U"   "}, {}},
        {"tab and punctuation stay", {U"a\tb c,d"}, {{u"a\tb", u"c,d"}}},
        {"leading and trailing spaces", {U" x ", U"y"}, {{u"x"}, {u"y"}}},
        {"empty line between", {U"x", U"", U"y"}, {{u"x"}, {u"y"}}},
        {"astral as a pair", {U"a\U0001F600b"}, {{u"a\xD83D\xDE00" u"b"}}},
        {"bad codes become U+FFFD", {std::u32string{char32_t(0xD800), char32_t(0x110000), char32_t(0xDFFF)}},
         {{u"\xFFFD\xFFFD\xFFFD"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageWordBuilder builder;
        for (const auto& text : c.lines) {
            double x = 0;
            for (char32_t ch : text) {
                // The builder takes plain int codes, which lets the table feed surrogates and
                // values above U+10FFFF.
                builder.addChar(int(ch), WordRect{x, 0, 10, 10});
                x += 10;
            }
            // Called for the empty line as well, so the builder has to cope with an end that
            // follows no characters.
            builder.endLine();
        }
        const WordLines lines = builder.take();
        // The sizes are asserted, not just expected, because the loops below index both lists with
        // the same numbers.
        ASSERT_EQ(lines.size(), c.words.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), c.words[i].size());
            for (std::size_t j = 0; j < lines[i].size(); ++j)
                EXPECT_EQ(lines[i][j].string(), c.words[i][j]);
        }
    }
    // A negative code is replaced too.
    MuWord w;
    w.appendChar(-5, WordRect{0, 0, 1, 1});
    EXPECT_EQ(w.string(), u"\xFFFD");
}

TEST(PageWords, WordRectangleUnitesLikeCoreGraphics) {
    MuWord w;
    // A word without characters has the null rectangle, which is not the same as the zero-size box
    // at 10, 10 below.
    EXPECT_TRUE(w.rect().isNull());
    // A zero-size box counts: the union reaches it.
    w.appendChar('a', WordRect{10, 10, 0, 0});
    EXPECT_EQ(w.rect(), (WordRect{10, 10, 0, 0}));
    w.appendChar('b', WordRect{20, 5, 5, 10});
    // The point at 10, 10 joined with a box over x 20 to 25 and y 5 to 15 gives x 10 to 25 and y 5
    // to 15, hence 15 by 10.
    EXPECT_EQ(w.rect(), (WordRect{10, 5, 15, 10}));
    // A box that is not finite adds its character but not its extent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    w.appendChar('c', WordRect{nan, 0, 1, 1});
    w.appendChar('d', WordRect{0, 0, inf, 1});
    EXPECT_EQ(w.string(), u"abcd");
    EXPECT_EQ(w.rect(), (WordRect{10, 5, 15, 10}));
    // A negative box is standardised first.
    EXPECT_EQ(unionRect(WordRect::null(), WordRect{10, 10, -4, -2}), (WordRect{6, 8, 4, 2}));
}

// Distances behind the cases: at y 16 the first line ends 6 points above and the second starts 4
// below, so the second wins. In the tie, y 11 is 1 point from both 10 and 12. A point exactly on a
// right or bottom edge is neither inside nor at a usable distance, so that word is passed over,
// even for a word far below.
TEST(PageWords, NearestLine) {
    const WordLines lines = threeLines();
    struct Case {
        const char* name;
        WordLines lines;
        WordPoint p;
        int expected;  // line index, -1 for none
    } cases[] = {
        {"inside a word", lines, {65, 25}, 1},
        {"above the first line", lines, {20, -30}, 0},
        {"between lines, nearer the lower", lines, {20, 16}, 1},
        {"left of a line", lines, {-20, 45}, 2},
        {"corner beyond the last word", lines, {200, 60}, 2},
        // Equal distance to both: the earlier line wins.
        {"tie keeps the earlier", {{makeWord(u"a", 0, 0, 10, 10)}, {makeWord(u"b", 0, 12, 10, 10)}}, {5, 11}, 0},
        // Inside a later word wins at once over an earlier word close by.
        {"inside wins over near",
         {{makeWord(u"a", 0, 0, 10, 10)}, {makeWord(u"b", 0, 10.5, 10, 10)}},
         {5, 10.6},
         1},
        // On a word's right or bottom edge: no distance at all.
        {"on the right edge", {{makeWord(u"a", 0, 0, 10, 10)}}, {10, 5}, -1},
        {"on the bottom edge", {{makeWord(u"a", 0, 0, 10, 10)}}, {5, 10}, -1},
        {"edge of one, distance to another",
         {{makeWord(u"a", 0, 0, 10, 10)}, {makeWord(u"b", 0, 100, 10, 10)}},
         {10, 5},
         1},
        {"no words", {}, {5, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WordLine* found = closetLineFromWords(c.lines, c.p);
        // The result points into c.lines, so its index is the offset from data(); null becomes -1.
        const int index = found ? int(found - c.lines.data()) : -1;
        EXPECT_EQ(index, c.expected);
    }
}

TEST(PageWords, SelectionBetweenTwoPoints) {
    const WordLines lines = threeLines();
    const WordLines oneWord = {{makeWord(u"hello", 0, 100, 50, 10)}};
    const WordLines astral = {{makeWord(u"a\xD83D\xDE00" u"b", 0, 0, 30, 10)}};
    struct Case {
        const char* name;
        // A reference, so the cases share the lines declared above; the empty one binds to a
        // temporary that lives as long as the array.
        const WordLines& lines;
        WordPoint p1, p2;
        std::string text;
    } cases[] = {
        {"equal points", lines, {75, 5}, {75, 5}, ""},
        {"down and left over three lines", lines, {75, 5}, {55, 45}, "ta gamma\none two three\nred g"},
        {"the same drag upward", lines, {55, 45}, {75, 5}, "ta gamma\none two three\nred g"},
        {"start above its line", lines, {75, -5}, {55, 45}, "alpha beta gamma\none two three\nred g"},
        {"end below its line", lines, {75, 5}, {55, 60}, "ta gamma\none two three\nred green blue"},
        {"within one line", lines, {15, 25}, {95, 25}, "e two t"},
        {"one line, whole words inside", lines, {-5, 25}, {135, 25}, "one two three"},
        // ceil(1.2) + ceil(3.2) = 6 > 5 characters: the text stays whole.
        {"cuts larger than the word", oneWord, {12, 105}, {18, 105}, "hello"},
        {"no lines", {}, {0, 0}, {10, 10}, ""},
        // Counting code points: the cut never splits the pair.
        {"astral cut", astral, {15, 5}, {40, 5}, "b"},
        {"astral kept", astral, {-5, 5}, {21, 5}, "a\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectedText(c.lines, c.p1, c.p2), c.text);
    }

    // The cut word's rectangle: x moves by whole characters, width clamped.
    std::vector<WordRect> rects;
    selectedText(oneWord, {12, 105}, {18, 105}, &rects);
    ASSERT_EQ(rects.size(), 1u);
    // Two characters of ten points are cut on the left, so x is 20. The width would be 50 - 20 -
    // 40 = -10 and is held at 0.
    EXPECT_EQ(rects[0].x, 20);
    EXPECT_EQ(rects[0].width, 0);
    EXPECT_EQ(rects[0].y, 100);
    EXPECT_EQ(rects[0].height, 10);
    rects.clear();
    selectedText(lines, {75, 5}, {55, 45}, &rects);
    // Two words from the first line, three from the second and two from the third.
    ASSERT_EQ(rects.size(), 7u);
    EXPECT_EQ(rects[0], (WordRect{80, 0, 20, 10}));  // "ta" of beta
    EXPECT_EQ(rects[6], (WordRect{40, 40, 10, 10}));  // "g" of green

    // Lines before the start line are bracketed with nothing in between.
    int starts = 0, ends = 0;
    selectFrom({15, 25}, {95, 25}, lines, [&] { ++starts; }, [](const MuWord&) {}, [&] { ++ends; });
    // The first line is bracketed empty and the second holds the selection; the third, past the
    // end point, gets no calls.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
}

class PageWordsFromPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startMuPDF(); }

    WordLines wordsOf(const page_test::TestPdfPage& page) {
        const std::string path = dir_.file("words.pdf");
        EXPECT_TRUE(page_test::writeTestPdf(path, {page}));
        auto ref = MuDocRef::create(path);
        EXPECT_TRUE(ref);
        WordLines lines;
        // Tells a page that could not be loaded or extracted from one without text, since both
        // leave lines empty.
        bool got = false;
        // sync() returns only after the block has run, so capturing the locals by reference works
        // and lines is complete afterwards.
        mupdfQueue()->sync([&] {
            PageRenderState state;
            if (ensurePageLoaded(ref->doc(), 0, state)) {
                if (auto words = extractPageWords(state.page)) {
                    lines = std::move(*words);
                    got = true;
                }
            }
            // Runs whether or not the page loaded, and still on the queue where the state was
            // filled.
            dropPageRenderState(state);
        });
        EXPECT_TRUE(got);
        return lines;
    }

    // googletest builds a new fixture for each test, so both tests can write the same file name.
    test_support::TempDir dir_;
};

TEST_F(PageWordsFromPdf, KnownWordsAtKnownPlacesAndATabInsideAWord) {
    page_test::TestPdfPage page;
    page.content = page_test::pdfText(72, 700, 20, "Hello plain world") + page_test::pdfText(72, 600, 20, "a\tb next");
    const WordLines lines = wordsOf(page);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][0].string(), u"Hello");
    EXPECT_EQ(lines[0][1].string(), u"plain");
    EXPECT_EQ(lines[0][2].string(), u"world");
    // Page space, y down: the baseline at 792 − 700 = 92.
    const WordRect& hello = lines[0][0].rect();
    EXPECT_NEAR(hello.x, 72, 0.5);
    // The baseline has to fall between the top and the bottom of the box, which holds without
    // knowing the font's exact height.
    EXPECT_LT(hello.y, 92);
    EXPECT_GT(hello.y + hello.height, 92);
    EXPECT_GT(lines[0][1].rect().x, hello.x + hello.width);
    ASSERT_EQ(lines[1].size(), 2u);
    EXPECT_EQ(lines[1][0].string(), u"a\tb");
    EXPECT_EQ(lines[1][1].string(), u"next");
}

TEST_F(PageWordsFromPdf, TextlessPageGivesNoLines) {
    page_test::TestPdfPage page;
    page.content = "0 0 1 rg 100 100 300 300 re f\n";
    // wordsOf() has already checked that extraction succeeded, so an empty result here means no
    // text and not a failure.
    EXPECT_TRUE(wordsOf(page).empty());
}

}  // namespace
