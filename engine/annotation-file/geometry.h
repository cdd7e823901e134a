#pragma once
// Page-space geometry of annotation records and the decimal text forms the
// annotation file, the page overlay and the service share. Every number goes
// through std::to_chars / std::from_chars, so a comma locale (which Qt sets
// from the environment) can never reach a file or a request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace annotation_file {

// x, y of the top left corner, y growing downwards, in unscaled page points.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// "%lf" in the C locale: fixed notation, six decimals.
std::string formatDecimal(double value);
// "%lf %lf %lf %lf" and "%lf %lf", exactly as given (no clamping).
std::string formatRect(const Rect& r);
std::string formatPoint(const Point& p);

// The leading decimal number of the text as a single-precision value, the
// way the record texts have always been read: leading white space and a
// sign allowed, the longest number prefix taken, anything that is not a
// number, or that is not finite, reads as 0.
double readSingle(std::string_view text);

// The leading integer of the text (white space, sign, digits); nullopt when
// there is none or it does not fit 64 bits.
std::optional<long long> readLeadingInteger(std::string_view text);

// The rectangle helpers the overlay and the annotation operations test with.
// All work on the standardised rectangle (negative sizes flipped).
Rect standardized(const Rect& r);
// Smallest rectangle with whole-number edges that contains r.
Rect integral(const Rect& r);
// Overlap of the two; nullopt when they do not meet at all (rectangles that
// only touch give a rectangle with a zero side).
std::optional<Rect> intersection(const Rect& a, const Rect& b);
Rect unionOf(const Rect& a, const Rect& b);
// Min edges inside, max edges outside.
bool contains(const Rect& r, const Point& p);
// Both sides other than 0: the record covers an area.
bool hasArea(const Rect& r);

}  // namespace annotation_file
