/*
 * Groups a page's characters into words and lines, then answers two geometric questions about
 * them: which line lies nearest to a point, and which words or parts of words lie between two
 * points. Characters enter through PageWordBuilder, which grows the current MuWord's text and box
 * together and hands over the finished WordLines on take(). A selection first maps its two points
 * to line indices, then walks the lines in stored order and cuts the words at the two ends.
 * Cutting treats a word's characters as equally wide, because only the box of the whole word is
 * kept.
 */
#include "engine/pages/mu_word.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pages {
namespace {

// Also the limit of the search: a word at this distance or farther is not chosen, and neither is a
// word whose rectangle is still null, since its distance comes out infinite.
constexpr double kNoDistance = 9999999.0;
constexpr char16_t kReplacement = 0xFFFD;

// Keeps the covered area but makes both sizes non-negative: x 10 with width -4 becomes x 6 with
// width 4. unionRect relies on this to read x + width as the right edge.
WordRect standardized(const WordRect& r) {
    WordRect s = r;
    if (s.width < 0) {
        s.x += s.width;
        s.width = -s.width;
    }
    if (s.height < 0) {
        s.y += s.height;
        s.height = -s.height;
    }
    return s;
}

bool finiteRect(const WordRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// Index of the line nearest to p, or lines.size() when there is none.
std::size_t nearestLineIndex(const WordLines& lines, WordPoint p) {
    double best = kNoDistance;
    std::size_t bestLine = lines.size();
    const double px = p.x, py = p.y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const MuWord& word : lines[i]) {
            const WordRect& r = word.rect();
            const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
            // Half-open test: a point on the edge shared by two boxes belongs to the right or
            // lower one.
            if (x0 <= px && px < x1 && y0 <= py && py < y1)
                return i;
            double d;
            auto corner = [](double dx, double dy) {
                // The squares are summed in single precision, the root taken in double.
                const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
                return std::sqrt(static_cast<double>(fx * fx + fy * fy));
            };
            // Beside, above or below a box the distance is measured straight to the edge;
            // diagonally off it, to the nearest corner, so 3 left and 4 above gives 5.
            if (x0 <= px && px <= x1 && py < y0)
                d = y0 - py;
            else if (x0 <= px && px <= x1 && py > y1)
                d = py - y1;
            else if (px < x0 && y0 <= py && py <= y1)
                d = x0 - px;
            else if (px > x1 && y0 <= py && py <= y1)
                d = px - x1;
            else if (px < x0 && py < y0)
                d = corner(x0 - px, y0 - py);
            else if (py < y0 && px > x1)
                d = corner(px - x1, y0 - py);
            else if (px < x0 && py > y1)
                d = corner(x0 - px, py - y1);
            else if (px > x1 && py > y1)
                d = corner(px - x1, py - y1);
            else
                d = kNoDistance;  // on the right or bottom edge
            if (d < best) {
                best = d;
                bestLine = i;
            }
        }
    }
    return bestLine;
}

// The text less `dropStart` code points at the start and `dropEnd` at the
// end; counting code points keeps every surrogate pair whole.
std::u16string cutCodePoints(const std::u16string& text, std::size_t dropStart, std::size_t dropEnd) {
    std::vector<std::size_t> starts;  // offset of each code point
    for (std::size_t i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    // With the units A, a surrogate pair and B, starts is 0, 1, 3; dropping one at each end takes
    // from 1 up to 3, which is the pair whole.
    const std::size_t n = starts.size();
    if (dropStart + dropEnd >= n)
        return {};
    const std::size_t from = starts[dropStart];
    // With dropEnd 0 the index would be n, one past the last entry of starts, so the end of the
    // text is used instead.
    const std::size_t to = n - dropEnd < n ? starts[n - dropEnd] : text.size();
    return text.substr(from, to - from);
}

// A word cut to keep whole characters only; counts are taken upward, so a
// point inside a character leaves that character out. Worked in single
// precision like the selection drawing it feeds.
MuWord cutWord(const MuWord& word, float a, float b) {
    const std::size_t n = codePointCount(word.string());
    const float nf = static_cast<float>(n);
    const float width = static_cast<float>(word.rect().width);
    MuWord cut;
    // Written as a negated comparison so that NaN lands here too: converting NaN to std::size_t
    // below would be undefined.
    if (!(a + b <= nf))  // also NaN counts: keep the text
        cut.setString(word.string());
    else
        cut.setString(cutCodePoints(word.string(), static_cast<std::size_t>(a), static_cast<std::size_t>(b)));
    // Each cut is the dropped share of the width, rounded up to a whole point: 2 of 7 characters
    // in a width of 40 is 11.4, so 12.
    const float left = std::ceil(a / nf * width);
    const float right = std::ceil(b / nf * width);
    float w = width - left - right;
    // std::clamp needs its upper bound to be no less than the lower one, hence the inner max for a
    // negative width.
    w = std::clamp(w, 0.0f, std::max(width, 0.0f));
    WordRect r = word.rect();
    r.x = static_cast<float>(static_cast<float>(r.x) + left);
    r.width = w;
    cut.setRect(r);
    return cut;
}

// A word's horizontal span and length as the selection works them: single
// precision, lengths in code points.
struct WordSpan {
    explicit WordSpan(const MuWord& w)
        : x0(static_cast<float>(w.rect().x)), width(static_cast<float>(w.rect().width)), x1(x0 + width),
          n(static_cast<float>(codePointCount(w.string()))) {}
    // The order of these members matters: they are initialised as declared, and x1 is computed
    // from x0 and width.
    float x0, width, x1, n;
};

}  // namespace

WordRect WordRect::null() {
    const double inf = std::numeric_limits<double>::infinity();
    return WordRect{inf, inf, 0, 0};
}

// Only the origin decides, so a zero-size box at a finite position is a real rectangle and not a
// null one.
bool WordRect::isNull() const {
    return std::isinf(x) && x > 0 && std::isinf(y) && y > 0;
}

WordRect unionRect(const WordRect& a, const WordRect& b) {
    if (a.isNull())
        return b.isNull() ? b : standardized(b);
    if (b.isNull())
        return standardized(a);
    // A zero-size box still stretches the result: 0,0 sized 2 by 2 joined with an empty box at 5,5
    // gives 0,0 sized 5 by 5.
    const WordRect s = standardized(a), t = standardized(b);
    const double x0 = std::min(s.x, t.x), y0 = std::min(s.y, t.y);
    const double x1 = std::max(s.x + s.width, t.x + t.width);
    const double y1 = std::max(s.y + s.height, t.y + t.height);
    return WordRect{x0, y0, x1 - x0, y1 - y0};
}

std::size_t codePointCount(const std::u16string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++n) {
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    return n;
}

void MuWord::appendChar(int codePoint, const WordRect& box) {
    // Replacing surrogates handed in singly also keeps two successive calls from fusing into one
    // pair, so each call adds exactly one code point.
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        string_.push_back(kReplacement);
    } else if (codePoint > 0xFFFF) {
        // For example U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits
        // 0xDE00.
        const int v = codePoint - 0x10000;
        string_.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        string_.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        string_.push_back(static_cast<char16_t>(codePoint));
    }
    if (finiteRect(box))
        rect_ = unionRect(rect_, box);
}

void PageWordBuilder::addChar(int codePoint, const WordRect& box) {
    if (codePoint == 0x20) {
        if (!word_.string().empty()) {
            line_.push_back(std::move(word_));
            // Moving from a word leaves its rectangle in place, so without this reset the next
            // word's box would grow from the previous one's.
            word_ = MuWord();
        }
        return;
    }
    word_.appendChar(codePoint, box);
}

void PageWordBuilder::endLine() {
    if (!word_.string().empty())
        line_.push_back(std::move(word_));
    word_ = MuWord();
    if (!line_.empty())
        lines_.push_back(std::move(line_));
    line_.clear();
}

WordLines PageWordBuilder::take() {
    // Closes the pending word and line first, since the last line may not have been ended by the
    // caller; afterwards the builder is empty and can be used again.
    endLine();
    WordLines result = std::move(lines_);
    lines_.clear();
    return result;
}

const WordLine* closetLineFromWords(const WordLines& lines, WordPoint p) {
    const std::size_t i = nearestLineIndex(lines, p);
    // The pointer refers into `lines` and lasts only as long as that container is left unchanged.
    return i < lines.size() ? &lines[i] : nullptr;
}

void selectFrom(WordPoint p1, WordPoint p2, const WordLines& lines,
                const std::function<void()>& onStartLine,
                const std::function<void(const MuWord&)>& onWord,
                const std::function<void()>& onEndLine) {
    auto startLine = [&] {
        if (onStartLine)
            onStartLine();
    };
    auto endLine = [&] {
        if (onEndLine)
            onEndLine();
    };
    auto report = [&](const MuWord& w) {
        if (onWord)
            onWord(w);
    };
    // A click without a drag still reports one line, with no words in it.
    if (p1 == p2) {
        startLine();
        endLine();
        return;
    }
    const WordPoint upper = p1.y < p2.y ? p1 : p2;
    const WordPoint lower = p1.y < p2.y ? p2 : p1;
    const std::size_t upperLine = nearestLineIndex(lines, upper);
    const std::size_t lowerLine = nearestLineIndex(lines, lower);
    const bool lowerFirst = lowerLine < upperLine;
    const WordPoint s = lowerFirst ? lower : upper;
    const WordPoint e = lowerFirst ? upper : lower;
    const std::size_t startIndex = lowerFirst ? lowerLine : upperLine;
    const std::size_t endIndex = lowerFirst ? upperLine : lowerLine;
    if (lines.empty())
        return;

    // Narrowed to match WordSpan, so that points and word edges are compared at the same
    // precision.
    const float sx = static_cast<float>(s.x), ex = static_cast<float>(e.x);
    const float minX = std::min(sx, ex), maxX = std::max(sx, ex);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // front() and back() below need a line with at least one word, which PageWordBuilder
        // ensures; lines built any other way must keep to that.
        const WordLine& line = lines[i];
        startLine();
        if (startIndex < i && i < endIndex) {
            for (const MuWord& w : line)
                report(w);
        } else if (i == startIndex && endIndex != startIndex) {
            // S above the line's first word: the whole line.
            const bool whole = line.front().rect().y > s.y;
            // Words ending at or before sx are left out. A word of 4 characters from 100 to 140
            // with sx 112 gives 1.2, rounded up to 2: the last two characters remain, at x 120
            // with width 20.
            for (const MuWord& w : line) {
                const WordSpan span(w);
                if (whole || span.x0 >= sx)
                    report(w);
                else if (span.x0 < sx && sx < span.x1 && !w.string().empty())
                    report(cutWord(w, std::ceil((sx - span.x0) / span.width * span.n), 0));
            }
        } else if (i == endIndex && endIndex != startIndex) {
            // E below the line's last word: the whole line.
            const WordRect& last = line.back().rect();
            const bool whole = last.y + last.height < e.y;
            // Mirror of the start line: with the same word and ex 125, 1.5 rounds up to 2
            // characters dropped at the end, leaving x 100 and width 20.
            for (const MuWord& w : line) {
                const WordSpan span(w);
                if (whole || span.x1 <= ex)
                    report(w);
                else if (span.x0 < ex && ex < span.x1 && !w.string().empty())
                    report(cutWord(w, 0, std::ceil((span.x1 - ex) / span.width * span.n)));
            }
        } else if (i == startIndex) {  // start and end on this one line
            for (const MuWord& w : line) {
                const WordSpan span(w);
                // Merely touching the selected span is an overlap of 0 and does not select the
                // word.
                if (w.string().empty() || std::min(span.x1, maxX) - std::max(span.x0, minX) <= 0)
                    continue;
                // Both ends may fall in one word: from 110 to 125 in that word, a is 1 and b is 2,
                // which leaves the second character.
                const float a = span.x0 < minX ? std::ceil((minX - span.x0) / span.width * span.n) : 0.0f;
                const float b = maxX < span.x1 ? std::ceil((span.x1 - maxX) / span.width * span.n) : 0.0f;
                // An uncut word is passed on as it is, keeping its rectangle in double precision.
                if (a == 0 && b == 0)
                    report(w);
                else
                    report(cutWord(w, a, b));
            }
        }
        endLine();
        if (i == endIndex)
            break;
    }
}

}  // namespace pages
