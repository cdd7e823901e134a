/*
 * Builds small SWF tags and whole page and header files in memory as test input. A BitWriter
 * collects bits and little-endian numbers; the record writers (rectangle, matrix, colours, shape
 * records) append to it, and the define and place functions wrap the result with tag(), which puts
 * code and length in front. Callers join tags with concat() or pageStream() and pass them to
 * pageFile() or headerFile(), which compress them behind a fixed-size header. Sizes, counts and
 * offsets come before the data they describe, so inner parts are built first. Input is mostly not
 * checked: callers have to keep values within their field widths.
 */
#include "tests/engine/ybs/swf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>
#include <zlib.h>

namespace ybs_fixtures {

// Writes the low bits of v, highest first. A byte is added only when its first bit arrives, so a
// width of 0 writes nothing. On an empty writer, ub(5, 3) gives 00011 at the top of the byte,
// which is 0x18.
void BitWriter::ub(int bits, uint32_t v) {
    for (int i = bits - 1; i >= 0; --i) {
        if (bitsUsed_ == 0)
            out_.push_back(0);
        if ((v >> i) & 1u)
            out_.back() |= static_cast<uint8_t>(0x80 >> bitsUsed_);
        bitsUsed_ = (bitsUsed_ + 1) % 8;
    }
}

// The unused bits of the last byte are already zero, so forgetting the position is enough. Calling
// it twice adds no byte.
void BitWriter::align() {
    bitsUsed_ = 0;
}

// Whole bytes start on a byte boundary, so a number written after single bits leaves the rest of
// that byte as zero padding.
void BitWriter::u8(uint32_t v) {
    align();
    out_.push_back(static_cast<uint8_t>(v));
}

// Low byte first: 0x1234 is stored as 34 12. u32 builds on this, low half first.
void BitWriter::u16(uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
}

void BitWriter::u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
}

void BitWriter::bytes(const Bytes& b) {
    align();
    out_.insert(out_.end(), b.begin(), b.end());
}

// Moves the buffer out, so this is the last call on a writer.
Bytes BitWriter::take() {
    align();
    return std::move(out_);
}

// Smallest two's complement width that holds v, sign bit included: 0 and -1 need 1 bit, 1 needs 2,
// 100 needs 8. The limit of 32 keeps the shift at 30 or less, within a signed int.
int signedBits(int32_t v) {
    int bits = 1;
    while (bits < 32 && (v < -(1 << (bits - 1)) || v > (1 << (bits - 1)) - 1))
        ++bits;
    return bits;
}

// Gives 0 for 0, so an index into an empty list takes no bits at all; 5 needs 3.
int unsignedBits(uint32_t v) {
    int bits = 0;
    while (v >> bits)
        ++bits;
    return bits;
}

// All four values share the width of the widest one. For 0, 2000, -1000, 1000 that is 12 bits, so
// 5 + 48 bits fill 7 bytes. The width field has 5 bits, so a value may need at most 31.
void writeRect(BitWriter& w, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    w.align();
    int bits = std::max({signedBits(xmin), signedBits(xmax), signedBits(ymin), signedBits(ymax)});
    w.ub(5, static_cast<uint32_t>(bits));
    w.sb(bits, xmin);
    w.sb(bits, xmax);
    w.sb(bits, ymin);
    w.sb(bits, ymax);
    w.align();
}

namespace {
// 16.16 fixed point: 0.5 becomes 32768 and 1.0 becomes 65536.
int32_t fixed(double v) {
    return static_cast<int32_t>(std::lround(v * 65536.0));
}
}  // namespace

void writeMatrix(BitWriter& w, const Mat& m) {
    w.align();
    // Scale is left out when both factors are 1, since a reader then assumes 1. A scale of 2 by 1
    // stores 131072 and 65536 in 19 bits each.
    if (m.sx != 1 || m.sy != 1) {
        int32_t a = fixed(m.sx), d = fixed(m.sy);
        int bits = std::max(signedBits(a), signedBits(d));
        w.ub(1, 1);
        w.ub(5, static_cast<uint32_t>(bits));
        w.sb(bits, a);
        w.sb(bits, d);
    } else {
        w.ub(1, 0);
    }
    if (m.r0 != 0 || m.r1 != 0) {
        int32_t b = fixed(m.r0), c = fixed(m.r1);
        int bits = std::max(signedBits(b), signedBits(c));
        w.ub(1, 1);
        w.ub(5, static_cast<uint32_t>(bits));
        w.sb(bits, b);
        w.sb(bits, c);
    } else {
        w.ub(1, 0);
    }
    // The translation has no flag of its own: a width of 0 stands for no movement. The identity
    // matrix is thus 7 zero bits, a single zero byte.
    int bits = (m.tx || m.ty) ? std::max(signedBits(m.tx), signedBits(m.ty)) : 0;
    w.ub(5, static_cast<uint32_t>(bits));
    w.sb(bits, m.tx);
    w.sb(bits, m.ty);
    w.align();
}

void writeCxform(BitWriter& w, const Cxform& c, bool alpha) {
    w.align();
    int n = alpha ? 4 : 3;
    // One width serves all multipliers and add terms. It is stored in 4 bits, so no value may need
    // more than 15; a multiplier of 256, which means 1.0, needs 10.
    int bits = 1;
    for (int i = 0; i < n; ++i)
        bits = std::max({bits, signedBits(c.mult[i]), signedBits(c.add[i])});
    w.ub(1, 1);  // add terms
    w.ub(1, 1);  // mult terms
    w.ub(4, static_cast<uint32_t>(bits));
    // The multipliers come first in the data although the flag for the add terms comes first
    // above.
    for (int i = 0; i < n; ++i)
        w.sb(bits, c.mult[i]);
    for (int i = 0; i < n; ++i)
        w.sb(bits, c.add[i]);
    w.align();
}

Bytes tag(uint16_t code, const Bytes& body, bool longForm) {
    BitWriter w;
    // Code and length share 16 bits, with 6 for the length. The value 63 announces a separate
    // 32-bit length, so 62 is the longest short body. The caller can force the long form for small
    // bodies too.
    if (body.size() < 63 && !longForm) {
        w.u16(static_cast<uint32_t>(code << 6) | static_cast<uint32_t>(body.size()));
    } else {
        w.u16(static_cast<uint32_t>(code << 6) | 0x3F);
        w.u32(static_cast<uint32_t>(body.size()));
    }
    w.bytes(body);
    return w.take();
}

Bytes showFrame() {
    return tag(1, {});
}

Bytes endTag() {
    return tag(0, {});
}

// Writes only the start of a sprite; its tags are appended by the caller. The length has to
// include the 4 bytes of id and frame count, and it is not checked against what follows.
Bytes spriteHead(uint16_t id, uint16_t frames, uint32_t length) {
    BitWriter w;
    if (length < 63) {
        w.u16((39u << 6) | length);
    } else {
        w.u16((39u << 6) | 0x3F);
        w.u32(length);
    }
    w.u16(id);
    w.u16(frames);
    return w.take();
}

// ---- Shapes ----------------------------------------------------------------

ShapeBuilder& ShapeBuilder::styles(int fill0, int fill1, int line) {
    Record r{Record::Style};
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    records_.push_back(r);
    return *this;
}

// Points are kept as absolute positions here, and also in lineTo and curveTo. writeRecords turns
// edges into distances from the pen.
ShapeBuilder& ShapeBuilder::moveTo(int32_t x, int32_t y) {
    Record r{Record::Move};
    r.x = x;
    r.y = y;
    records_.push_back(r);
    return *this;
}

ShapeBuilder& ShapeBuilder::lineTo(int32_t x, int32_t y) {
    Record r{Record::Edge};
    r.x = x;
    r.y = y;
    records_.push_back(r);
    return *this;
}

ShapeBuilder& ShapeBuilder::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    Record r{Record::Curve};
    r.cx = cx;
    r.cy = cy;
    r.x = x;
    r.y = y;
    records_.push_back(r);
    return *this;
}

// The lists replace the current ones: later style numbers count from 1 within them.
ShapeBuilder& ShapeBuilder::newStyles(std::vector<Fill> fills, std::vector<Line> lines) {
    Record r{Record::Style};
    r.newStyles = true;
    r.fills = std::move(fills);
    r.lines = std::move(lines);
    records_.push_back(r);
    return *this;
}

// Ends on its starting point, which closes the outline with four axis-parallel edges.
ShapeBuilder& ShapeBuilder::rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return moveTo(x0, y0).lineTo(x1, y0).lineTo(x1, y1).lineTo(x0, y1).lineTo(x0, y0);
}

namespace {

void writeColor(BitWriter& w, Color c, bool alpha) {
    w.u8(c.r);
    w.u8(c.g);
    w.u8(c.b);
    if (alpha)
        w.u8(c.a);
}

void writeFill(BitWriter& w, const Fill& f, int version) {
    w.u8(f.type);
    // Colours carry alpha from shape version 3 on.
    bool alpha = version >= 3;
    if (f.type == 0x00) {
        writeColor(w, f.color, alpha);
    } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
        writeMatrix(w, f.matrix);
        // The stop count has only 4 bits while every stop is written, so a gradient may have at
        // most 15.
        w.u8(static_cast<uint32_t>(f.stops.size()) & 0x0F);
        for (const Stop& s : f.stops) {
            w.u8(s.ratio);
            writeColor(w, s.color, alpha);
        }
        // The focal gradient ends with its focal point; 0 puts it in the centre.
        if (f.type == 0x13)
            w.u16(0);
    } else {
        w.u16(f.bitmapId);
        writeMatrix(w, f.matrix);
    }
}

void writeCount(BitWriter& w, size_t n, int version) {
    // From version 2 on, 0xFF announces a 16-bit count, so 255 itself already takes the long form.
    // In version 1 the count has to fit the single byte.
    if (n >= 0xFF && version >= 2) {
        w.u8(0xFF);
        w.u16(static_cast<uint32_t>(n));
    } else {
        w.u8(static_cast<uint32_t>(n));
    }
}

void writeStyles(BitWriter& w, const std::vector<Fill>& fills, const std::vector<Line>& lines, int version) {
    writeCount(w, fills.size(), version);
    for (const Fill& f : fills)
        writeFill(w, f, version);
    writeCount(w, lines.size(), version);
    for (const Line& l : lines) {
        w.u16(l.width);
        // The version 4 flags add up to 16 bits, so the colour starts on a byte boundary without
        // padding. It has alpha in this version.
        if (version == 4) {
            w.ub(2, 1);   // round start caps
            w.ub(2, 0);   // round joins
            w.ub(1, 0);   // no fill
            w.ub(3, 0);   // no h/v scale flags, no hinting
            w.ub(5, 0);
            w.ub(1, 0);   // no close
            w.ub(2, 1);   // round end caps
            writeColor(w, l.color, true);
        } else {
            writeColor(w, l.color, version >= 3);
        }
    }
}

void writeRecords(BitWriter& w, int version, int fillCount, int lineCount, const ShapeBuilder& shape) {
    // Indices run from 0 for none up to the count, so the width is taken from the count itself: 3
    // fills need 2 bits.
    int fillBits = unsignedBits(static_cast<uint32_t>(fillCount));
    int lineBits = unsignedBits(static_cast<uint32_t>(lineCount));
    w.ub(4, static_cast<uint32_t>(fillBits));
    w.ub(4, static_cast<uint32_t>(lineBits));
    // The pen starts at the origin and has to follow each move and edge, because edges are stored
    // as distances from it.
    int32_t x = 0, y = 0;
    const auto& recs = shape.records();
    for (size_t i = 0; i < recs.size(); ++i) {
        const auto& r = recs[i];
        if (r.kind == ShapeBuilder::Record::Style || r.kind == ShapeBuilder::Record::Move) {
            // A style record followed by a move is written as one record.
            const ShapeBuilder::Record* style = r.kind == ShapeBuilder::Record::Style ? &r : nullptr;
            const ShapeBuilder::Record* move = r.kind == ShapeBuilder::Record::Move ? &r : nullptr;
            // Stepping i past the move keeps it from being written a second time. A record with
            // new styles is not joined, so a move after it becomes a record of its own.
            if (style && !style->newStyles && i + 1 < recs.size() && recs[i + 1].kind == ShapeBuilder::Record::Move)
                move = &recs[++i];
            bool newStyles = style && style->newStyles;
            bool f0 = style && style->fill0 >= 0, f1 = style && style->fill1 >= 0, ln = style && style->line >= 0;
            w.ub(1, 0);
            // The flags have a fixed order, and the fields follow in the reverse of it, from move
            // to new styles. At least one flag has to be set, since six zero bits are the end
            // record.
            w.ub(1, newStyles);
            w.ub(1, ln);
            w.ub(1, f1);
            w.ub(1, f0);
            w.ub(1, move != nullptr);
            if (move) {
                // Moves are stored as absolute positions, unlike edges.
                int bits = std::max(signedBits(move->x), signedBits(move->y));
                w.ub(5, static_cast<uint32_t>(bits));
                w.sb(bits, move->x);
                w.sb(bits, move->y);
                x = move->x;
                y = move->y;
            }
            // The indices come before the new lists in the record, so they still use the old
            // widths. The widths change only after the lists are written.
            if (f0)
                w.ub(fillBits, static_cast<uint32_t>(style->fill0));
            if (f1)
                w.ub(fillBits, static_cast<uint32_t>(style->fill1));
            if (ln)
                w.ub(lineBits, static_cast<uint32_t>(style->line));
            if (newStyles) {
                writeStyles(w, style->fills, style->lines, version);
                fillBits = unsignedBits(static_cast<uint32_t>(style->fills.size()));
                lineBits = unsignedBits(static_cast<uint32_t>(style->lines.size()));
                w.ub(4, static_cast<uint32_t>(fillBits));
                w.ub(4, static_cast<uint32_t>(lineBits));
            }
            continue;
        }
        w.ub(1, 1);
        if (r.kind == ShapeBuilder::Record::Edge) {
            int32_t dx = r.x - x, dy = r.y - y;
            // The field stores the width minus 2 in 4 bits, so widths run from 2 to 17. One edge
            // can therefore cover at most 65535 units forward or 65536 back per axis.
            int bits = std::max({signedBits(dx), signedBits(dy), 2});
            w.ub(1, 1);
            w.ub(4, static_cast<uint32_t>(bits - 2));
            if (dx != 0 && dy != 0) {
                w.ub(1, 1);
                w.sb(bits, dx);
                w.sb(bits, dy);
            } else if (dx == 0) {
                w.ub(1, 0);
                w.ub(1, 1);
                w.sb(bits, dy);
            } else {
                w.ub(1, 0);
                w.ub(1, 0);
                w.sb(bits, dx);
            }
        } else {
            // The control point is relative to the pen and the end point to the control point.
            // From (0,0) by (50,0) to (50,50) this gives 50, 0, 0, 50 in 7 bits each.
            int32_t cdx = r.cx - x, cdy = r.cy - y, adx = r.x - r.cx, ady = r.y - r.cy;
            int bits = std::max({signedBits(cdx), signedBits(cdy), signedBits(adx), signedBits(ady), 2});
            w.ub(1, 0);
            w.ub(4, static_cast<uint32_t>(bits - 2));
            w.sb(bits, cdx);
            w.sb(bits, cdy);
            w.sb(bits, adx);
            w.sb(bits, ady);
        }
        x = r.x;
        y = r.y;
    }
    // Six zero bits end the list: a style record with no flags set.
    w.ub(1, 0);
    w.ub(5, 0);
    w.align();
}

// A shape without any move or edge keeps this all-zero box.
struct Bounds {
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

Bounds shapeBounds(const ShapeBuilder& s) {
    Bounds b;
    bool first = true;
    for (const auto& r : s.records()) {
        if (r.kind == ShapeBuilder::Record::Style)
            continue;
        // The first point sets the box, so the origin is not drawn in by the default zeros. Curves
        // count by their end points only; control points do not widen it.
        if (first) {
            b = {r.x, r.x, r.y, r.y};
            first = false;
        }
        b.xmin = std::min(b.xmin, r.x);
        b.xmax = std::max(b.xmax, r.x);
        b.ymin = std::min(b.ymin, r.y);
        b.ymax = std::max(b.ymax, r.y);
    }
    return b;
}

}  // namespace

// Bare records without box or style lists, the form that the font glyphs need.
Bytes shapeRecords(int version, int fillCount, int lineCount, const ShapeBuilder& shape) {
    BitWriter w;
    writeRecords(w, version, fillCount, lineCount, shape);
    return w.take();
}

Bytes defineShape(int version, uint16_t id, const std::vector<Fill>& fills, const std::vector<Line>& lines,
                  const ShapeBuilder& shape) {
    // Indexed by version 1 to 4; the entry at 0 is only filler.
    static const uint16_t codes[] = {0, 2, 22, 32, 83};
    BitWriter w;
    w.u16(id);
    Bounds b = shapeBounds(shape);
    writeRect(w, b.xmin, b.xmax, b.ymin, b.ymax);
    // Version 4 has a second box for the edges without line widths, here the same one, and a flag
    // byte.
    if (version == 4) {
        writeRect(w, b.xmin, b.xmax, b.ymin, b.ymax);
        w.u8(0);
    }
    writeStyles(w, fills, lines, version);
    writeRecords(w, version, static_cast<int>(fills.size()), static_cast<int>(lines.size()), shape);
    return tag(codes[version], w.take());
}

// ---- Texts and fonts ---------------------------------------------------------

Bytes defineText(int version, uint16_t id, const Mat& m, const std::vector<TextRecord>& records) {
    BitWriter w;
    w.u16(id);
    // The box is fixed and does not follow the glyphs.
    writeRect(w, 0, 2000, -1000, 1000);
    writeMatrix(w, m);
    uint32_t maxGlyph = 0;
    int advanceBits = 1;
    // The glyph and advance widths stand once at the head of the tag, so all records are scanned
    // before any is written.
    for (const auto& r : records)
        for (auto [g, a] : r.glyphs) {
            maxGlyph = std::max(maxGlyph, g);
            advanceBits = std::max(advanceBits, signedBits(a));
        }
    int glyphBits = std::max(1, unsignedBits(maxGlyph));
    w.u8(static_cast<uint32_t>(glyphBits));
    w.u8(static_cast<uint32_t>(advanceBits));
    for (const auto& r : records) {
        // The high bit marks a text record and keeps its first byte from being 0, which ends the
        // list.
        uint8_t flags = 0x80;
        if (r.fontId)
            flags |= 0x08;
        if (r.color)
            flags |= 0x04;
        if (r.y)
            flags |= 0x02;
        if (r.x)
            flags |= 0x01;
        w.u8(flags);
        if (r.fontId)
            w.u16(*r.fontId);
        if (r.color)
            writeColor(w, *r.color, version == 2);
        if (r.x)
            w.u16(static_cast<uint16_t>(*r.x));
        if (r.y)
            w.u16(static_cast<uint16_t>(*r.y));
        // The height belongs to the font and is written only with it, but after the offsets.
        if (r.fontId)
            w.u16(r.height);
        w.u8(static_cast<uint32_t>(r.glyphs.size()));
        for (auto [g, a] : r.glyphs) {
            w.ub(glyphBits, g);
            w.sb(advanceBits, a);
        }
        w.align();
    }
    w.u8(0);
    return tag(version == 2 ? 33 : 11, w.take());
}

Bytes defineFont2(uint16_t code, uint16_t id, const std::vector<GlyphSpec>& glyphs, bool layout, uint16_t ascent,
                  uint16_t descent, bool wideOffsets) {
    std::vector<Bytes> shapes;
    // Outlines are written with one fill and no lines. They have to exist before the offset table,
    // which needs their sizes.
    for (const auto& g : glyphs)
        shapes.push_back(shapeRecords(1, 1, 0, g.outline));
    BitWriter w;
    w.u16(id);
    uint8_t flags = 0x04;  // wide codes
    if (layout)
        flags |= 0x80;
    if (wideOffsets)
        flags |= 0x08;
    w.u8(flags);
    w.u8(0);
    const std::string name = "Test";
    w.u8(static_cast<uint32_t>(name.size()));
    for (char c : name)
        w.u8(static_cast<uint8_t>(c));
    w.u16(static_cast<uint32_t>(glyphs.size()));
    size_t entry = wideOffsets ? 4 : 2;
    // Offsets count from the start of the table, which has one entry more than there are glyphs.
    // Two glyphs with 2-byte entries make a table of 6 bytes, so the first outline is at 6; if it
    // takes 10 bytes, the second is at 16. The extra entry points at the code table.
    size_t offset = entry * (glyphs.size() + 1);
    auto put = [&](size_t v) {
        if (wideOffsets)
            w.u32(static_cast<uint32_t>(v));
        else
            w.u16(static_cast<uint32_t>(v));
    };
    for (const auto& s : shapes) {
        put(offset);
        offset += s.size();
    }
    put(offset);  // code table
    for (const auto& s : shapes)
        w.bytes(s);
    for (const auto& g : glyphs)
        w.u16(g.code);
    if (layout) {
        w.u16(ascent);
        w.u16(descent);
        w.u16(0);
        for (const auto& g : glyphs)
            w.u16(static_cast<uint16_t>(g.advance));
        // Each glyph gets an empty box, 9 bits padded to 2 bytes.
        for (size_t i = 0; i < glyphs.size(); ++i)
            writeRect(w, 0, 0, 0, 0);
        w.u16(0);  // no kerning
    }
    return tag(code, w.take());
}

Bytes defineFont(uint16_t id, const std::vector<GlyphSpec>& glyphs) {
    std::vector<Bytes> shapes;
    for (const auto& g : glyphs)
        shapes.push_back(shapeRecords(1, 1, 0, g.outline));
    BitWriter w;
    w.u16(id);
    // This older form stores no glyph count; a reader gets it by halving the first offset. Two
    // glyphs start at 4.
    size_t offset = 2 * glyphs.size();
    for (const auto& s : shapes) {
        w.u16(static_cast<uint32_t>(offset));
        offset += s.size();
    }
    for (const auto& s : shapes)
        w.bytes(s);
    return tag(10, w.take());
}

// ---- Bitmaps -------------------------------------------------------------------

Bytes zlib(const Bytes& data) {
    // The size goes in as the room available and comes back as the bytes used, hence the resize
    // after compressing.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// The pixel data has to be compressed already and is written as given, without a check against the
// format or the dimensions.
Bytes defineLosslessRaw(int version, uint16_t id, uint8_t format, uint16_t w, uint16_t h,
                        std::optional<uint8_t> paletteSize, const Bytes& zlibData) {
    BitWriter b;
    b.u16(id);
    b.u8(format);
    b.u16(w);
    b.u16(h);
    if (paletteSize)
        b.u8(*paletteSize);
    b.bytes(zlibData);
    return tag(version == 2 ? 36 : 20, b.take(), true);
}

Bytes defineLossless32(int version, uint16_t id, int w, int h, const std::vector<Color>& pixels) {
    Bytes raw;
    for (const Color& c : pixels) {
        // The first byte of each pixel is alpha in version 2; version 1 has none, so it is filled
        // with 0xFF. Four bytes per pixel need no row padding.
        raw.push_back(version == 2 ? c.a : 0xFF);
        raw.push_back(c.r);
        raw.push_back(c.g);
        raw.push_back(c.b);
    }
    return defineLosslessRaw(version, id, 5, static_cast<uint16_t>(w), static_cast<uint16_t>(h), std::nullopt,
                             zlib(raw));
}

Bytes defineLosslessPalette(int version, uint16_t id, int w, int h, const std::vector<Color>& palette,
                            const std::vector<uint8_t>& indices) {
    Bytes raw;
    for (const Color& c : palette) {
        raw.push_back(c.r);
        raw.push_back(c.g);
        raw.push_back(c.b);
        if (version == 2)
            raw.push_back(c.a);
    }
    // Rows are padded to a multiple of 4: a width of 5 gives 8, a width of 4 stays 4. The indices
    // passed in have no padding, so the columns past the width get 0.
    size_t row = (static_cast<size_t>(w) + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y) {
        for (size_t x = 0; x < row; ++x)
            raw.push_back(x < static_cast<size_t>(w) ? indices[static_cast<size_t>(y) * w + x] : 0);
    }
    // The size byte holds the number of colours minus one, so the palette needs 1 to 256 entries.
    return defineLosslessRaw(version, id, 3, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                             static_cast<uint8_t>(palette.size() - 1), zlib(raw));
}

Bytes jpegEncode(int w, int h, const std::vector<Color>& pixels, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself, and the caller has to free it.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    // The library advances next_scanline with each row written, which ends the loop. Alpha is
    // dropped.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < w; ++x) {
            const Color& c = pixels[cinfo.next_scanline * static_cast<size_t>(w) + x];
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Pointer and size are final only after this call, so the copy is made below it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

Bytes defineJpeg2(uint16_t id, const Bytes& jpeg, bool gluePrefix) {
    BitWriter b;
    b.u16(id);
    // Puts an end-of-image and a start-of-image marker ahead of the JPEG data, which has its own
    // start marker.
    if (gluePrefix)
        b.bytes({0xFF, 0xD9, 0xFF, 0xD8});
    b.bytes(jpeg);
    return tag(21, b.take(), true);
}

Bytes defineJpeg3(uint16_t id, const Bytes& jpeg, const std::vector<uint8_t>& alpha) {
    BitWriter b;
    b.u16(id);
    // The JPEG size tells a reader where the compressed alpha bytes begin.
    b.u32(static_cast<uint32_t>(jpeg.size()));
    b.bytes(jpeg);
    b.bytes(zlib(alpha));
    return tag(35, b.take(), true);
}

// ---- Placements ------------------------------------------------------------------

Bytes placeObject2(uint16_t depth, std::optional<uint16_t> id, std::optional<Mat> m, std::optional<Cxform> cx,
                   uint16_t clipDepth) {
    BitWriter w;
    uint8_t flags = 0;
    // A clip depth of 0 means no clipping and leaves the field out. The optional fields follow the
    // depth in the order of their flag bits, lowest first.
    if (clipDepth)
        flags |= 0x40;
    if (cx)
        flags |= 0x08;
    if (m)
        flags |= 0x04;
    if (id)
        flags |= 0x02;
    w.u8(flags);
    w.u16(depth);
    if (id)
        w.u16(*id);
    if (m)
        writeMatrix(w, *m);
    if (cx)
        writeCxform(w, *cx, true);
    if (clipDepth)
        w.u16(clipDepth);
    return tag(26, w.take());
}

Bytes placeObject(uint16_t id, uint16_t depth, const Mat& m, std::optional<Cxform> cx) {
    BitWriter w;
    w.u16(id);
    w.u16(depth);
    writeMatrix(w, m);
    // This tag has no flags: a reader knows of the colour transform only by the bytes left after
    // the matrix. It carries no alpha.
    if (cx)
        writeCxform(w, *cx, false);
    return tag(4, w.take());
}

Bytes placeObject3(uint16_t depth, uint16_t id, const Mat& m) {
    BitWriter w;
    w.u8(0x06);  // matrix, character
    // This tag has a second flag byte, with nothing set here.
    w.u8(0x00);
    w.u16(depth);
    w.u16(id);
    writeMatrix(w, m);
    return tag(70, w.take());
}

// ---- Files -------------------------------------------------------------------

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The sprite gets id 1 and one frame, and its length is 4 plus its tags and their end tag: 10
// bytes inside give 14. The tags in "before" come ahead of it, so the sprite can use what they
// define. The last end tag closes the whole stream.
Bytes pageStream(const Bytes& spriteTags, const Bytes& before) {
    Bytes inner = concat({spriteTags, endTag()});
    return concat({before, spriteHead(1, 1, static_cast<uint32_t>(4 + inner.size())), inner, showFrame(), endTag()});
}

// A 32-byte header, zero after its three letters, and then the compressed tags.
Bytes pageFile(const Bytes& stream) {
    Bytes out(32, 0);
    std::memcpy(out.data(), "YBP", 3);
    Bytes z = zlib(stream);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

Bytes headerFile(const Bytes& tags, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, char signature) {
    // Everything after the length field is built first, because that field counts it.
    BitWriter rest;
    writeRect(rest, xmin, xmax, ymin, ymax);
    // 8.8 fixed point: 24 is stored as 0x1800, in bytes 00 18.
    rest.u16(24 << 8);  // frame rate 24.0
    rest.u16(1);
    rest.bytes(tags);
    Bytes body = rest.take();
    BitWriter swf;
    swf.u8(static_cast<uint8_t>(signature));
    swf.u8('W');
    swf.u8('S');
    swf.u8(10);
    // The length covers the uncompressed file, including the 8 bytes of signature, version and the
    // length itself.
    swf.u32(static_cast<uint32_t>(8 + body.size()));
    swf.bytes(body);
    Bytes out(40, 0);
    std::memcpy(out.data(), "YBD", 3);
    // The SWF is compressed as a whole, its own signature included, whatever signature letter the
    // caller chose. It follows a header of 40 bytes, not 32 as in pageFile.
    Bytes z = zlib(swf.take());
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

}  // namespace ybs_fixtures
