#pragma once
// A small TrueType writer: simple glyphs of quadratic contours, horizontal
// metrics, names and a character map, enough for MuPDF to load the font
// from memory and draw, search and select its glyphs. Plain C++.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ttf {

struct Point {
    int32_t x = 0, y = 0;
    bool onCurve = true;
};

struct Glyph {
    std::vector<std::vector<Point>> contours;
    int32_t advance = 0;
};

struct FontInfo {
    std::string name;     // every name record of the font
    std::string version;  // the version name record
    int unitsPerEm = 1024;
    int32_t ascender = 0, descender = 0;
    std::vector<Glyph> glyphs;
    std::vector<std::pair<uint16_t, uint16_t>> characters;  // unicode → glyph
};

// A value that TrueType's 16-bit fields cannot hold.
struct RangeError : std::range_error {
    using std::range_error::range_error;
};

// Orients the contours of a glyph so that TrueType's non-zero rule fills
// what an even-odd rule would: a contour inside an odd number of others runs
// against the outer ones, so a ring keeps its hole.
void orientForNonZero(Glyph& glyph);

// The font file. Throws RangeError when a coordinate, advance or count does
// not fit its field.
std::vector<uint8_t> writeTrueType(const FontInfo& font);

}  // namespace ttf
