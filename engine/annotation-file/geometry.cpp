/*
 * Converts numbers, points and rectangles to and from decimal text, and does rectangle arithmetic
 * on page coordinates. Both readers go through skipSpaceAndPlus before std::from_chars, and both
 * formatters build on formatDecimal. Most rectangle helpers first flip negative sizes with
 * standardized, so callers may pass a rectangle drawn in any direction. Nothing here keeps state.
 */
#include "engine/annotation-file/geometry.h"
#include "engine/annotation-file/text_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace annotation_file {
namespace {

// A single plus is dropped, and only when no minus follows: "+5" reads as 5, while "+-5" keeps its
// plus and so fails to parse.
std::string_view skipSpaceAndPlus(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isTextSpace(text[i]))
        ++i;
    text.remove_prefix(i);
    // from_chars takes '-' but not '+'; the old readers took both.
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    return text;
}

}  // namespace

std::string formatDecimal(double value) {
    // Large enough for any double in fixed notation with six decimals.
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string formatRect(const Rect& r) {
    return formatDecimal(r.x) + " " + formatDecimal(r.y) + " " + formatDecimal(r.width) + " " +
           formatDecimal(r.height);
}

std::string formatPoint(const Point& p) {
    return formatDecimal(p.x) + " " + formatDecimal(p.y);
}

double readSingle(std::string_view text) {
    text = skipSpaceAndPlus(text);
    float value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number is ignored, so "12abc" gives 12. from_chars accepts "inf" and "nan",
    // which is why finiteness is tested as well.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

std::optional<long long> readLeadingInteger(std::string_view text) {
    text = skipSpaceAndPlus(text);
    long long value = 0;
    // Parsing stops at the first non-digit, so "12.7" gives 12.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

Rect standardized(const Rect& r) {
    Rect s = r;
    // Moving the origin keeps the covered area: x 10 with width -4 becomes x 6 with width 4.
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

Rect integral(const Rect& r) {
    const Rect s = standardized(r);
    // The edges are rounded, not the size: x 1.2 with width 2.5 has edges 1.2 and 3.7, giving x 1
    // and width 3.
    const double left = std::floor(s.x), top = std::floor(s.y);
    const double right = std::ceil(s.x + s.width), bottom = std::ceil(s.y + s.height);
    return {left, top, right - left, bottom - top};
}

std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const Rect s = standardized(a), t = standardized(b);
    const double left = std::max(s.x, t.x), top = std::max(s.y, t.y);
    const double right = std::min(s.x + s.width, t.x + t.width);
    const double bottom = std::min(s.y + s.height, t.y + t.height);
    if (right < left || bottom < top)
        return std::nullopt;
    return Rect{left, top, right - left, bottom - top};
}

Rect unionOf(const Rect& a, const Rect& b) {
    // An empty rectangle still counts as a position: joining 0 0 0 0 with 5 5 2 2 gives 0 0 7 7.
    const Rect s = standardized(a), t = standardized(b);
    const double left = std::min(s.x, t.x), top = std::min(s.y, t.y);
    const double right = std::max(s.x + s.width, t.x + t.width);
    const double bottom = std::max(s.y + s.height, t.y + t.height);
    return {left, top, right - left, bottom - top};
}

bool contains(const Rect& r, const Point& p) {
    const Rect s = standardized(r);
    return p.x >= s.x && p.x < s.x + s.width && p.y >= s.y && p.y < s.y + s.height;
}

bool hasArea(const Rect& r) {
    return r.width != 0 && r.height != 0;
}

}  // namespace annotation_file
