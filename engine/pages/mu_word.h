#pragma once
// Words of a page's text for selection: the word record, the builder that
// groups a line's characters into words, the nearest line to a point and the
// words between two points. Plain C++: the MuPDF side (page_words.h) only
// feeds code points and boxes in, line by line.
//
// All positions are page space (points, y downward). Rectangles follow the
// Core Graphics rules the selection code was written against: a null
// rectangle is the neutral element of a union, and zero-size boxes do count
// (unlike QRectF::united, which skips them).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pages {

struct WordPoint {
    double x = 0;
    double y = 0;
    bool operator==(const WordPoint&) const = default;
};

struct WordRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static WordRect null();
    bool isNull() const;
    bool operator==(const WordRect&) const = default;
};

// The union of two rectangles: a null one gives the other; otherwise the
// smallest rectangle holding both (each standardised first).
WordRect unionRect(const WordRect& a, const WordRect& b);

class MuWord {
public:
    MuWord() = default;
    static MuWord word() { return MuWord(); }

    // Appends one character: code points above U+FFFF as a surrogate pair;
    // a negative code, one above U+10FFFF or a lone surrogate as U+FFFD. A
    // box that is not finite leaves the rectangle as it was.
    void appendChar(int codePoint, const WordRect& box);

    const std::u16string& string() const { return string_; }
    void setString(std::u16string text) { string_ = std::move(text); }
    const WordRect& rect() const { return rect_; }
    void setRect(const WordRect& r) { rect_ = r; }

private:
    std::u16string string_;
    WordRect rect_ = WordRect::null();
};

using WordLine = std::vector<MuWord>;
using WordLines = std::vector<WordLine>;

// Groups characters into words and lines. Only U+0020 splits words (tabs and
// other white space stay inside); empty words and lines are never kept.
class PageWordBuilder {
public:
    void addChar(int codePoint, const WordRect& box);
    void endLine();
    WordLines take();

private:
    WordLines lines_;
    WordLine line_;
    MuWord word_;
};

// The line nearest to `p`, or null when there are no words or every word is
// at the "no distance" mark. A word whose rectangle holds the point wins at
// once; ties keep the earlier line.
const WordLine* closetLineFromWords(const WordLines& lines, WordPoint p);

// Reports the words selected between p1 and p2, line by line from the first
// line to the end line: onStartLine, the line's words to onWord, onEndLine.
// Lines before the start line come out empty; callers skip those.
void selectFrom(WordPoint p1, WordPoint p2, const WordLines& lines,
                const std::function<void()>& onStartLine,
                const std::function<void(const MuWord&)>& onWord,
                const std::function<void()>& onEndLine);

// Number of code points of a UTF-16 text (a lone surrogate counts as one).
std::size_t codePointCount(const std::u16string& text);

}  // namespace pages
