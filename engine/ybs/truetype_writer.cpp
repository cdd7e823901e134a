/*
 * Turns glyph outlines into the bytes of a TrueType font held in memory. writeTrueType fills one
 * big-endian Out buffer for each table, going through the glyphs first because head, hhea and maxp
 * need the bounds, bearings and point maxima found there. It then lays the tables out behind a
 * directory and patches the file checksum in last. orientForNonZero is a separate step that
 * writeTrueType does not run, so a caller who needs it applies it to the glyphs beforehand. Values
 * passed through s16 or checked16 raise RangeError instead of being truncated.
 */
#include "engine/ybs/truetype_writer.h"

#include <algorithm>
#include <climits>
#include <map>

namespace ttf {
namespace {

// Collects bytes in big-endian order, as TrueType stores them. u8 and u16 silently keep the low
// bits, so a value that may be too large has to pass through checked16 or s16.
class Out {
public:
    void u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void s16(int32_t v) {
        if (v < INT16_MIN || v > INT16_MAX)
            throw RangeError("TrueType value beyond 16 bits");
        u16(static_cast<uint16_t>(v));
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void pad4() {
        while (b.size() % 4)
            u8(0);
    }
    std::vector<uint8_t> b;
};

// Sums the data as big-endian 32-bit words modulo 2^32 and reads zeros past the end, so pad4 does
// not change the result. The bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t checksum(const std::vector<uint8_t>& d) {
    uint32_t sum = 0;
    for (size_t i = 0; i < d.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = (v << 8) | (i + k < d.size() ? d[i + k] : 0);
        sum += v;
    }
    return sum;
}

uint16_t checked16(size_t v) {
    if (v > 0xFFFF)
        throw RangeError("TrueType count beyond 16 bits");
    return static_cast<uint16_t>(v);
}

// Twice the signed area of a contour's polygon (control points included).
double area(const std::vector<Point>& c) {
    // The modulo joins the last point to the first. The square (0,0), (10,0), (10,10), (0,10)
    // gives +200 and the same points reversed give -200, so the sign tells the direction.
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

// Even-odd ray test: an edge that crosses height y to the right of x flips the result. Comparing
// both ends with y also rules out horizontal edges, so the division never meets a zero yj - yi.
bool inside(const std::vector<Point>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// The first point replaces the zeros, so a glyph spanning x 100 to 300 gets xMin 100 and not 0.
// The empty flag tells a box without points from one that really lies at the origin.
struct Box {
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
    void add(const Point& p) {
        if (empty) {
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            empty = false;
        }
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
};

Box glyphBox(const Glyph& g) {
    Box box;
    for (const auto& c : g.contours)
        for (const auto& p : c)
            box.add(p);
    return box;
}

// Appends one simple glyph record and raises the two maxima that maxp needs. A glyph without
// contours writes nothing, so its loca offset equals the next one, which marks it as blank.
void writeGlyph(Out& o, const Glyph& g, size_t& maxPoints, size_t& maxContours) {
    if (g.contours.empty())
        return;
    Box box = glyphBox(g);
    if (g.contours.size() > INT16_MAX)
        throw RangeError("too many contours");
    o.s16(static_cast<int32_t>(g.contours.size()));
    // Once the box has passed s16, every coordinate is known to fit 16 bits, so the delta
    // subtractions below cannot overflow int32_t.
    o.s16(box.xMin);
    o.s16(box.yMin);
    o.s16(box.xMax);
    o.s16(box.yMax);
    size_t end = 0;
    for (const auto& c : g.contours) {
        // Each entry is the index of a contour's last point, counted over the whole glyph:
        // contours of 4 and 3 points give 3 and 6.
        end += c.size();
        o.u16(checked16(end - 1));
    }
    maxPoints = std::max(maxPoints, end);
    maxContours = std::max(maxContours, g.contours.size());
    o.u16(0);  // no instructions
    for (const auto& c : g.contours)
        for (const auto& p : c)
            o.u8(p.onCurve ? 1 : 0);  // coordinates as 16-bit deltas
    // The previous point carries over from one contour to the next; only the change from x to y
    // resets it. Neighbours at -20000 and 20000 each fit, but their delta of 40000 makes s16
    // throw.
    int32_t last = 0;
    for (const auto& c : g.contours)
        for (const auto& p : c) {
            o.s16(p.x - last);
            last = p.x;
        }
    last = 0;
    for (const auto& c : g.contours)
        for (const auto& p : c) {
            o.s16(p.y - last);
            last = p.y;
        }
}

void appendUtf16(Out& o, const std::string& s) {
    // Each byte becomes one UTF-16 unit, which reads the text as Latin-1 and yields exactly the
    // size() * 2 bytes that the name records declare.
    for (unsigned char ch : s)
        o.u16(ch);
}

}  // namespace

void orientForNonZero(Glyph& glyph) {
    auto& cs = glyph.contours;
    std::vector<double> areas;
    for (const auto& c : cs)
        areas.push_back(area(c));
    for (size_t i = 0; i < cs.size(); ++i) {
        if (cs[i].empty())
            continue;
        int depth = 0;
        // Counts the other contours around this one's first point. Coordinates are integers, so
        // the 0.25 shift keeps the tested height off every vertex.
        for (size_t j = 0; j < cs.size(); ++j)
            if (j != i && cs[j].size() >= 3 && inside(cs[j], cs[i][0].x + 0.25, cs[i][0].y + 0.25))
                ++depth;
        bool positive = areas[i] > 0;
        // An outer contour has depth 0 and runs positive, a hole has depth 1 and runs negative, an
        // island in the hole is positive again. Reversing keeps each point's onCurve flag, so the
        // curve itself stays the same.
        bool wantPositive = depth % 2 == 0;
        if (positive != wantPositive)
            std::reverse(cs[i].begin(), cs[i].end());
    }
}

std::vector<uint8_t> writeTrueType(const FontInfo& font) {
    size_t n = font.glyphs.size();
    uint16_t numGlyphs = checked16(n);

    Out glyf, loca;
    size_t maxPoints = 0, maxContours = 0;
    Box all;
    int32_t advanceMax = 0, minLsb = 0, minRsb = 0, xMaxExtent = 0;
    bool firstMetric = true;
    for (const Glyph& g : font.glyphs) {
        // Taken before the glyph is written; the extra entry after the loop closes the last glyph.
        // A glyph's length is the difference between neighbouring offsets.
        loca.u32(static_cast<uint32_t>(glyf.b.size()));
        writeGlyph(glyf, g, maxPoints, maxContours);
        glyf.pad4();
        Box box = glyphBox(g);
        if (!box.empty) {
            all.add({box.xMin, box.yMin, true});
            all.add({box.xMax, box.yMax, true});
        }
        int32_t lsb = box.empty ? 0 : box.xMin;
        // The left bearing equals xMin, so the right one is simply advance minus xMax: 600 - 550
        // leaves 50.
        int32_t rsb = g.advance - (box.empty ? 0 : box.xMax);
        // Starting the minima at 0 would hide the true value in a font whose bearings are all
        // positive.
        if (firstMetric) {
            minLsb = lsb;
            minRsb = rsb;
            firstMetric = false;
        }
        advanceMax = std::max(advanceMax, g.advance);
        minLsb = std::min(minLsb, lsb);
        minRsb = std::min(minRsb, rsb);
        xMaxExtent = std::max(xMaxExtent, box.empty ? 0 : box.xMax);
    }
    loca.u32(static_cast<uint32_t>(glyf.b.size()));

    Out head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0);  // checkSumAdjustment, set at the end
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);  // baseline and left side bearing at 0, integer scaling
    head.u16(static_cast<uint16_t>(font.unitsPerEm));
    for (int i = 0; i < 4; ++i)
        head.u32(0);  // created, modified
    head.s16(all.xMin);
    head.s16(all.yMin);
    head.s16(all.xMax);
    head.s16(all.yMax);
    head.u16(0);  // macStyle
    head.u16(8);  // lowestRecPPEM
    head.s16(2);  // fontDirectionHint
    head.s16(1);  // long loca offsets
    head.s16(0);

    Out hhea;
    hhea.u32(0x00010000);
    hhea.s16(font.ascender);
    hhea.s16(font.descender);
    hhea.s16(0);
    hhea.u16(static_cast<uint16_t>(std::clamp(advanceMax, 0, 0xFFFF)));
    hhea.s16(minLsb);
    hhea.s16(minRsb);
    hhea.s16(xMaxExtent);
    hhea.s16(1);
    hhea.s16(0);
    hhea.s16(0);
    for (int i = 0; i < 4; ++i)
        hhea.s16(0);
    hhea.s16(0);
    // Declares as many metrics as glyphs, so hmtx must hold a full advance and bearing pair for
    // each glyph.
    hhea.u16(numGlyphs);

    Out maxp;
    maxp.u32(0x00010000);
    maxp.u16(numGlyphs);
    maxp.u16(checked16(maxPoints));
    maxp.u16(checked16(maxContours));
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);

    Out hmtx;
    for (const Glyph& g : font.glyphs) {
        if (g.advance < 0 || g.advance > 0xFFFF)
            throw RangeError("advance beyond 16 bits");
        hmtx.u16(static_cast<uint16_t>(g.advance));
        Box box = glyphBox(g);
        hmtx.s16(box.empty ? 0 : box.xMin);
    }

    // Character map: format 4, one segment a character (at most what the
    // table's 16-bit length allows), then the closing 0xFFFF segment.
    std::map<uint16_t, uint16_t> chars;
    // The map sorts the codes, as format 4 lookup requires, and emplace keeps the first glyph
    // given for a repeated code. With 8000 characters the table length is 16 + 8 × 8001 = 64024,
    // still within 16 bits.
    for (auto [u, g] : font.characters)
        if (u != 0xFFFF && g < n && chars.size() < 8000)
            chars.emplace(u, g);
    Out cmap;
    {
        size_t segs = chars.size() + 1;
        cmap.u16(0);
        cmap.u16(1);
        cmap.u16(3);
        cmap.u16(1);
        cmap.u32(12);
        cmap.u16(4);
        cmap.u16(checked16(16 + 8 * segs));
        cmap.u16(0);
        cmap.u16(checked16(segs * 2));
        // Binary search hints: twice the largest power of two not above segs, and its exponent.
        // Three segments give 4 and 1, with a remainder of 2.
        uint16_t search = 2, selector = 0;
        while (search * 2 <= segs * 2) {
            search *= 2;
            ++selector;
        }
        cmap.u16(search);
        cmap.u16(selector);
        cmap.u16(checked16(segs * 2 - search));
        for (auto [u, g] : chars)
            cmap.u16(u);
        cmap.u16(0xFFFF);
        cmap.u16(0);
        for (auto [u, g] : chars)
            cmap.u16(u);
        cmap.u16(0xFFFF);
        // Readers add this delta modulo 65536: code 0x41 for glyph 3 stores 0xFFC2, and the sum
        // wraps back to 3. The closing segment's delta of 1 turns 0xFFFF into glyph 0.
        for (auto [u, g] : chars)
            cmap.u16(static_cast<uint16_t>(g - u));
        cmap.u16(1);
        for (size_t i = 0; i < segs; ++i)
            cmap.u16(0);
    }

    Out name;
    {
        const int ids[] = {1, 2, 3, 4, 5, 6};
        std::vector<const std::string*> texts;
        for (int id : ids)
            texts.push_back(id == 5 ? &font.version : &font.name);
        name.u16(0);
        name.u16(6);
        name.u16(6 + 6 * 12);
        size_t offset = 0;
        for (size_t i = 0; i < 6; ++i) {
            name.u16(3);
            name.u16(1);
            name.u16(0x409);
            name.u16(static_cast<uint16_t>(ids[i]));
            name.u16(checked16(texts[i]->size() * 2));
            name.u16(checked16(offset));
            offset += texts[i]->size() * 2;
        }
        for (const std::string* t : texts)
            appendUtf16(name, *t);
    }

    Out post;
    post.u32(0x00030000);
    post.u32(0);
    post.s16(0);
    post.s16(0);
    for (int i = 0; i < 5; ++i)
        post.u32(0);

    // Tables in tag order, each at a 4-byte boundary.
    std::vector<std::pair<const char*, std::vector<uint8_t>*>> tables = {
        {"cmap", &cmap.b}, {"glyf", &glyf.b}, {"head", &head.b}, {"hhea", &hhea.b}, {"hmtx", &hmtx.b},
        {"loca", &loca.b}, {"maxp", &maxp.b}, {"name", &name.b}, {"post", &post.b}};
    Out file;
    uint16_t count = static_cast<uint16_t>(tables.size());
    uint16_t search = 1, selector = 0;
    // Nine tables give search 8 and selector 3, so the directory header holds 128, 3 and 16.
    while (search * 2 <= count) {
        search *= 2;
        ++selector;
    }
    file.u32(0x00010000);
    file.u16(count);
    file.u16(search * 16);
    file.u16(selector);
    file.u16(count * 16 - search * 16);
    // The first table starts at 12 + 16 × 9 = 156. Offsets advance by the padded size, which must
    // match the pad4 calls below, while the directory states the unpadded size.
    uint32_t offset = 12 + 16 * count;
    size_t headOffset = 0;
    for (auto& [tag, data] : tables) {
        for (int i = 0; i < 4; ++i)
            file.u8(static_cast<uint8_t>(tag[i]));
        file.u32(checksum(*data));
        file.u32(offset);
        file.u32(static_cast<uint32_t>(data->size()));
        if (std::string(tag) == "head")
            headOffset = offset;
        offset += static_cast<uint32_t>((data->size() + 3) & ~size_t(3));
    }
    for (auto& [tag, data] : tables) {
        file.b.insert(file.b.end(), data->begin(), data->end());
        file.pad4();
    }
    // Both this sum and head's directory checksum are taken while the field is still 0. Storing
    // the difference makes the whole file sum to 0xB1B0AFBA; the field lies 8 bytes into head,
    // after two 32-bit values.
    uint32_t adjust = 0xB1B0AFBAu - checksum(file.b);
    for (int i = 0; i < 4; ++i)
        file.b[headOffset + 8 + i] = static_cast<uint8_t>(adjust >> (24 - 8 * i));
    // file.b is a member of a local, so without std::move the return would copy the whole font.
    return std::move(file.b);
}

}  // namespace ttf
