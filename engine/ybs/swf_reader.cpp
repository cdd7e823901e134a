/*
 * Reads the SWF format: takes tags off a byte stream and turns their bodies into shapes, texts,
 * fonts and placements. A ByteSource supplies the bytes, from plain memory or inflated by zlib;
 * readTag cuts them into tags, and the parse functions then walk one tag body with a BitReader.
 * The BitReader is the shared state of a parse: every helper moves its position on, so fields must
 * be read in file order, even those whose value is dropped. Byte-sized reads align first, while
 * bit fields run on across byte borders. A read past the end of a body throws FormatError, so a
 * parser returns a full result or none.
 */
#include "engine/ybs/swf_reader.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace swf {

// ---- BitReader -----------------------------------------------------------

void BitReader::need(size_t n) const {
    // Compares with the bytes left instead of adding n to the position, so a huge n cannot wrap
    // the sum. This holds as long as pos_ never exceeds size_, which is why the readers call need
    // before they move it.
    if (n > size_ - pos_)
        throw FormatError("SWF record runs past its tag");
}

uint8_t BitReader::u8() {
    align();
    need(1);
    return data_[pos_++];
}

uint16_t BitReader::u16() {
    align();
    need(2);
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t BitReader::u32() {
    align();
    need(4);
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                 (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

// Takes bits from the highest of each byte downwards and keeps the unread rest in bitByte_ and
// bitCount_ for the next call. Example: with the byte 0x78 (01111000), ub(5) gives 15 and leaves
// three bits. Zero bits give 0 and consume nothing.
uint32_t BitReader::ub(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (bitCount_ == 0) {
            need(1);
            bitByte_ = data_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        v = (v << 1) | ((bitByte_ >> bitCount_) & 1u);
    }
    return v;
}

int32_t BitReader::sb(int bits) {
    // A width of zero is legal in the format and means the value 0; without this return the sign
    // test below would shift by -1.
    if (bits == 0)
        return 0;
    // The top bit of the field is the sign and is copied into all higher bits. Example: the three
    // bits 110 give v = 6, bit 2 is set, and the result is -2. A 32-bit field is already complete,
    // and shifting by 32 would be undefined.
    uint32_t v = ub(bits);
    if (bits < 32 && (v & (1u << (bits - 1))))
        v |= ~0u << bits;
    return static_cast<int32_t>(v);
}

void BitReader::skip(size_t n) {
    align();
    need(n);
    pos_ += n;
}

std::string BitReader::cstring() {
    align();
    // The search stops at the end of the data, so a missing terminator is found out here and not
    // by running on. The position then moves past the text and its zero byte.
    const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
    if (!end)
        throw FormatError("SWF string without end");
    size_t len = static_cast<const uint8_t*>(end) - (data_ + pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len + 1;
    return s;
}

// ---- Basic records ---------------------------------------------------------

Rgba ColorTransform::apply(Rgba c) const {
    // SWF clamps each channel to 0..255 (a wrapped channel would turn a
    // brightened red dark).
    auto one = [](int v, int mult, int add) {
        // Multipliers are fixed-point with 256 as 1.0, and the addend comes after the scaling.
        // Example: 200 with mult 384 and add 0 gives 76800 >> 8 = 300, clamped to 255.
        long r = ((static_cast<long>(v) * mult) >> 8) + add;
        return static_cast<uint8_t>(std::clamp<long>(r, 0, 255));
    };
    return Rgba{one(c.r, mult[0], add[0]), one(c.g, mult[1], add[1]), one(c.b, mult[2], add[2]),
                one(c.a, mult[3], add[3])};
}

// One 5-bit width serves all four numbers, which are stored as both x values and then both y
// values. The closing align drops the padding bits, so the next record starts on a whole byte.
Rect readRect(BitReader& in) {
    in.align();
    int bits = static_cast<int>(in.ub(5));
    Rect r;
    r.xmin = in.sb(bits);
    r.xmax = in.sb(bits);
    r.ymin = in.sb(bits);
    r.ymax = in.sb(bits);
    in.align();
    return r;
}

// The scale pair and the rotation pair each have a presence bit and their own width; an absent
// pair keeps the defaults of Matrix. The translation has no presence bit and is read each time.
// Values stay the raw integers of the file.
Matrix readMatrix(BitReader& in) {
    in.align();
    Matrix m;
    if (in.ub(1)) {
        int bits = static_cast<int>(in.ub(5));
        m.sx = in.sb(bits);
        m.sy = in.sb(bits);
    }
    if (in.ub(1)) {
        int bits = static_cast<int>(in.ub(5));
        m.r0 = in.sb(bits);
        m.r1 = in.sb(bits);
    }
    int bits = static_cast<int>(in.ub(5));
    m.tx = in.sb(bits);
    m.ty = in.sb(bits);
    in.align();
    return m;
}

ColorTransform readColorTransform(BitReader& in, bool withAlpha) {
    in.align();
    ColorTransform cx;
    // The flag for the addends comes first, but the multipliers are stored before the addends, so
    // the two blocks below must keep their order. Without alpha the fourth entry of both arrays
    // keeps its default.
    bool hasAdd = in.ub(1);
    bool hasMult = in.ub(1);
    int bits = static_cast<int>(in.ub(4));
    int channels = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < channels; ++i)
            cx.mult[i] = in.sb(bits);
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            cx.add[i] = in.sb(bits);
    in.align();
    return cx;
}

Rgba readRgb(BitReader& in) {
    Rgba c;
    c.r = in.u8();
    c.g = in.u8();
    c.b = in.u8();
    return c;
}

Rgba readRgba(BitReader& in) {
    Rgba c = readRgb(in);
    c.a = in.u8();
    return c;
}

// ---- Sources and tags ------------------------------------------------------

size_t MemorySource::read(uint8_t* dst, size_t n) {
    // Gives fewer bytes than asked for at the end of the data, and 0 from then on. Callers
    // recognise the end by that short count.
    size_t k = std::min(n, size_ - pos_);
    if (k)
        std::memcpy(dst, data_ + pos_, k);
    pos_ += k;
    return k;
}

struct InflateSource::State {
    // Zeroed because inflateInit reads the allocator and input fields of the struct.
    z_stream z{};
    // Once set, read gives no more bytes: it marks the end of the stream, cut-off input or a zlib
    // error.
    bool ended = false;
};

InflateSource::InflateSource(const uint8_t* data, size_t size) : state_(new State) {
    if (inflateInit(&state_->z) != Z_OK)
        throw FormatError("cannot start inflating");
    // zlib's input counter is 32 bits; page and header files are far smaller.
    state_->z.next_in = const_cast<Bytef*>(data);
    state_->z.avail_in = static_cast<uInt>(std::min<size_t>(size, 0xFFFFFFFFu));
}

InflateSource::~InflateSource() {
    inflateEnd(&state_->z);
}

// Calls inflate until n bytes are there or the stream has ended. Cut-off data leads to a short
// count like a normal end, while damaged data throws.
size_t InflateSource::read(uint8_t* dst, size_t n) {
    State& s = *state_;
    size_t got = 0;
    while (got < n && !s.ended) {
        s.z.next_out = dst + got;
        // zlib's output counter is narrower than size_t on 64-bit systems, so a large request is
        // served in rounds of at most 1 GB.
        s.z.avail_out = static_cast<uInt>(std::min<size_t>(n - got, 1u << 30));
        uInt before = s.z.avail_out;
        int rc = inflate(&s.z, Z_NO_FLUSH);
        got += before - s.z.avail_out;
        if (rc == Z_STREAM_END) {
            s.ended = true;
        } else if (rc == Z_BUF_ERROR) {
            // No progress possible: the compressed data was cut short.
            if (s.z.avail_in == 0)
                s.ended = true;
        } else if (rc != Z_OK) {
            s.ended = true;
            throw FormatError("zlib error while inflating");
        }
    }
    return got;
}

// Grows the buffer by at most 64 KB ahead of the data that really arrives, so a tag header
// declaring 4 GB in a short file does not allocate 4 GB. On a short read dst keeps the bytes that
// came and the result is false.
bool readExactly(ByteSource& in, std::vector<uint8_t>& dst, size_t n) {
    dst.clear();
    constexpr size_t kChunk = 64 * 1024;
    while (dst.size() < n) {
        size_t want = std::min(kChunk, n - dst.size());
        size_t old = dst.size();
        dst.resize(old + want);
        size_t got = in.read(dst.data() + old, want);
        if (got < want) {
            dst.resize(old + got);
            return false;
        }
    }
    return true;
}

namespace {

// Reads a tag header; gives false at the end of the data. `length` is the
// declared body length.
bool readTagHeader(ByteSource& in, uint16_t& code, uint32_t& length) {
    uint8_t h[2];
    if (in.read(h, 2) < 2)
        return false;
    // The low 6 bits are the length and the upper 10 the tag code. Example: the bytes 43 02 make
    // 0x0243, which is code 9 with length 3. A length of 63 means that the real one follows in
    // four bytes.
    uint16_t header = static_cast<uint16_t>(h[0] | (h[1] << 8));
    code = header >> 6;
    length = header & 0x3F;
    if (length == 0x3F) {
        uint8_t l[4];
        if (in.read(l, 4) < 4)
            throw FormatError("Invalid ybs stream file.");
        length = static_cast<uint32_t>(l[0]) | (static_cast<uint32_t>(l[1]) << 8) |
                 (static_cast<uint32_t>(l[2]) << 16) | (static_cast<uint32_t>(l[3]) << 24);
    }
    return true;
}

}  // namespace

bool readTag(ByteSource& in, Tag& tag) {
    uint32_t length = 0;
    if (!readTagHeader(in, tag.code, length))
        return false;
    // A sprite's body holds its id, its frame count and then a whole list of tags. Taking just the
    // first four bytes leaves the stream at the first inner tag, so the next readTag calls deliver
    // the sprite's contents one by one.
    if (tag.code == kDefineSprite)
        length = 4;
    if (!readExactly(in, tag.body, length)) {
        tag.body.clear();
        throw FormatError("Invalid ybs stream file.");
    }
    return true;
}

// On true the header of the sprite is consumed but its body is not, so the stream stands at the
// sprite's id. Data that ends or breaks off within a header counts as having no sprite.
bool skipToSprite(ByteSource& in) {
    uint8_t scratch[4096];
    for (;;) {
        uint16_t code = 0;
        uint32_t length = 0;
        try {
            if (!readTagHeader(in, code, length))
                return false;
        } catch (const FormatError&) {
            return false;
        }
        if (code == kDefineSprite)
            return true;
        // Bodies of other tags are read and thrown away in pieces. Example: 10000 bytes go as
        // 4096, 4096 and 1808.
        while (length > 0) {
            size_t want = std::min<size_t>(length, sizeof scratch);
            if (in.read(scratch, want) < want)
                return false;
            length -= static_cast<uint32_t>(want);
        }
    }
}

// True for the listed tags, whose bodies begin with the 16-bit id that defineId reads.
bool isDefiningTag(uint16_t code) {
    switch (code) {
    case kDefineShape: case kDefineShape2: case kDefineShape3: case kDefineShape4:
    case kDefineBits: case kDefineBitsLossless: case kDefineBitsJPEG2: case kDefineBitsJPEG3:
    case kDefineBitsLossless2: case kDefineFont: case kDefineFont2: case kDefineFont3:
    case kDefineText: case kDefineText2: case kDefineSprite:
    case 7:   // DefineButton
    case 14:  // DefineSound
    case 34:  // DefineButton2
    case 37:  // DefineEditText
    case 46:  // DefineMorphShape
    case 60:  // DefineVideoStream
    case 84:  // DefineMorphShape2
        return true;
    default:
        return false;
    }
}

// The id is the first two bytes, low byte first: 05 01 is 261. This works for a sprite too, since
// readTag keeps its first four bytes.
uint16_t defineId(const Tag& tag) {
    if (tag.body.size() < 2)
        throw FormatError("defining tag without an id");
    return static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8));
}

// ---- Shapes ------------------------------------------------------------------

namespace {

Rgba readColor(BitReader& in, bool alpha) {
    return alpha ? readRgba(in) : readRgb(in);
}

// With `extended`, 0xFF is a marker for a 16-bit count that follows; otherwise it is simply 255
// styles.
size_t readStyleCount(BitReader& in, bool extended) {
    size_t n = in.u8();
    if (n == 0xFF && extended)
        n = in.u16();
    return n;
}

// The type byte decides which fields follow. An unknown type must throw, because its length is
// unknown and every later style would be read from the wrong place.
FillStyle readFillStyle(BitReader& in, int version) {
    FillStyle f;
    f.type = in.u8();
    bool alpha = version >= 3;
    switch (f.type) {
    case 0x00:
        f.color = readColor(in, alpha);
        break;
    case 0x10: case 0x12: case 0x13: {
        f.matrix = readMatrix(in);
        uint8_t head = in.u8();
        // Only the low four bits are the number of stops, so a head of 0x42 means two.
        int count = head & 0x0F;
        for (int i = 0; i < count; ++i) {
            GradientStop s;
            s.ratio = in.u8();
            s.color = readColor(in, alpha);
            f.stops.push_back(s);
        }
        if (f.type == 0x13)
            in.u16();  // focal point: drawn as a plain radial gradient
        break;
    }
    case 0x40: case 0x41: case 0x42: case 0x43:
        f.bitmapId = in.u16();
        f.matrix = readMatrix(in);
        break;
    default:
        throw FormatError("unknown fill style type");
    }
    return f;
}

// Appends to the lists of the shape and never clears them. readShapeRecords relies on this when
// new styles arrive in mid-shape, as edges already read keep their numbers.
void readStyles(BitReader& in, int version, Shape& shape) {
    size_t fills = readStyleCount(in, version >= 2);
    for (size_t i = 0; i < fills; ++i)
        shape.fills.push_back(readFillStyle(in, version));
    size_t lines = readStyleCount(in, version >= 2);
    for (size_t i = 0; i < lines; ++i) {
        LineStyle l;
        l.width = in.u16();
        if (version == 4) {
            // LINESTYLE2: caps, join and flags, then a colour or a fill.
            uint32_t flags = in.ub(16);
            // The flags were read as bits, so the first byte is the high one; u16 would swap the
            // two. Example: the bytes 28 00 give 0x2800, thus join 2 and hasFill 1, and both a
            // miter limit and a fill follow.
            bool hasFill = (flags >> 11) & 1;
            int join = (flags >> 12) & 3;
            if (join == 2)
                in.u16();  // miter limit
            if (hasFill) {
                FillStyle f = readFillStyle(in, version);
                // A line holds a single colour, so a gradient is reduced to its first stop and a
                // bitmap fill, which has no stops, to the default Rgba.
                l.color = f.type == 0x00 ? f.color
                                         : (f.stops.empty() ? Rgba{} : f.stops.front().color);
            } else {
                l.color = readRgba(in);
            }
        } else {
            l.color = readColor(in, version >= 3);
        }
        shape.lines.push_back(l);
    }
}

// Reads shape records until the end record. With `styles` null (font
// glyphs) the style numbers are kept as read.
void readShapeRecords(BitReader& in, int version, Shape* styles, std::vector<ShapeLine>& out) {
    int fillBits = static_cast<int>(in.ub(4));
    int lineBits = static_cast<int>(in.ub(4));
    // The pen position. The file stores edges as differences, and adding them up here makes all
    // coordinates in `out` absolute.
    int32_t x = 0, y = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    size_t fillBase = 0, lineBase = 0;
    // Turns a style number of the file into a 1-based index into the whole fills list, with 0 for
    // no style. Example: if 3 fills existed when new styles came, number 2 becomes 5, which is
    // fills[4]. Numbers beyond the list become 0.
    auto fillIndex = [&](uint32_t v) -> uint32_t {
        if (!styles || v == 0)
            return v;
        uint64_t g = v + fillBase;
        return g <= styles->fills.size() ? static_cast<uint32_t>(g) : 0;
    };
    auto lineIndex = [&](uint32_t v) -> uint32_t {
        if (!styles || v == 0)
            return v;
        uint64_t g = v + lineBase;
        return g <= styles->lines.size() ? static_cast<uint32_t>(g) : 0;
    };
    for (;;) {
        bool edge = in.ub(1);
        if (!edge) {
            uint32_t flags = in.ub(5);
            if (flags == 0)
                break;
            bool newStyles = flags & 0x10, hasLine = flags & 0x08, hasFill1 = flags & 0x04,
                 hasFill0 = flags & 0x02, hasMove = flags & 0x01;
            bool moved = false;
            if (hasMove) {
                int bits = static_cast<int>(in.ub(5));
                x = in.sb(bits);
                y = in.sb(bits);
                moved = true;
            }
            // These numbers precede the new styles in the file and use the old bit widths, yet
            // they refer to the new tables. So they are read raw here and mapped only after the
            // tables and bases are updated.
            uint32_t raw0 = hasFill0 ? in.ub(fillBits) : 0;
            uint32_t raw1 = hasFill1 ? in.ub(fillBits) : 0;
            uint32_t rawL = hasLine ? in.ub(lineBits) : 0;
            if (newStyles && styles && version >= 2) {
                fillBase = styles->fills.size();
                lineBase = styles->lines.size();
                readStyles(in, version, *styles);
                fillBits = static_cast<int>(in.ub(4));
                lineBits = static_cast<int>(in.ub(4));
                // Selections from the former tables end here; a style that this record does not
                // set again becomes 0.
                fill0 = fill1 = line = 0;
            }
            if (hasFill0)
                fill0 = fillIndex(raw0);
            if (hasFill1)
                fill1 = fillIndex(raw1);
            if (hasLine)
                line = lineIndex(rawL);
            // A record that only changes styles adds nothing to `out`: its effect shows in the
            // style numbers copied into each later edge.
            if (moved) {
                ShapeLine l;
                l.kind = ShapeLine::Move;
                l.x = x;
                l.y = y;
                l.fill0 = fill0;
                l.fill1 = fill1;
                l.line = line;
                out.push_back(l);
            }
            continue;
        }
        bool straight = in.ub(1);
        // The width is stored less 2, so the four bits cover 2 to 17.
        int bits = static_cast<int>(in.ub(4)) + 2;
        ShapeLine l;
        l.fill0 = fill0;
        l.fill1 = fill1;
        l.line = line;
        if (straight) {
            int32_t dx = 0, dy = 0;
            // The first bit says that both differences are stored. Otherwise the next bit chooses
            // a vertical line (1) or a horizontal one (0), with a single difference.
            if (in.ub(1)) {
                dx = in.sb(bits);
                dy = in.sb(bits);
            } else if (in.ub(1)) {
                dy = in.sb(bits);
            } else {
                dx = in.sb(bits);
            }
            x += dx;
            y += dy;
            l.kind = ShapeLine::Line;
        } else {
            // The control point is relative to the pen, and the end point is relative to the
            // control point. Example: from x = 100, cdx = 20 and adx = 30 give cx = 120 and an end
            // at 150.
            int32_t cdx = in.sb(bits), cdy = in.sb(bits);
            int32_t adx = in.sb(bits), ady = in.sb(bits);
            l.cx = x + cdx;
            l.cy = y + cdy;
            x = l.cx + adx;
            y = l.cy + ady;
            l.kind = ShapeLine::Curve;
        }
        l.x = x;
        l.y = y;
        out.push_back(l);
    }
}

int shapeVersion(uint16_t code) {
    switch (code) {
    case kDefineShape: return 1;
    case kDefineShape2: return 2;
    case kDefineShape3: return 3;
    case kDefineShape4: return 4;
    default: throw FormatError("not a shape tag");
    }
}

}  // namespace

// `body` must start behind the two-byte id, as the bounds are the first thing read.
// parseDefineFont differs: it reads the id itself.
Shape parseDefineShape(uint16_t code, const uint8_t* body, size_t size) {
    int version = shapeVersion(code);
    BitReader in(body, size);
    readRect(in);  // bounds
    if (version == 4) {
        readRect(in);  // edge bounds
        in.u8();       // stroke flags
    }
    Shape shape;
    readStyles(in, version, shape);
    in.align();
    // The shape is both the style table, which may grow during the call, and the owner of the
    // records.
    readShapeRecords(in, version, &shape, shape.records);
    return shape;
}

// ---- Texts ---------------------------------------------------------------

Text parseDefineText(uint16_t code, const uint8_t* body, size_t size) {
    bool alpha = code == kDefineText2;
    BitReader in(body, size);
    Text text;
    text.bounds = readRect(in);
    text.matrix = readMatrix(in);
    int glyphBits = in.u8();
    int advanceBits = in.u8();
    // BitReader builds values in 32 bits, so wider fields would lose their upper bits.
    if (glyphBits > 32 || advanceBits > 32)
        throw FormatError("text glyph fields too wide");
    // Font, height, colour and position live outside the loop because a record states only what
    // changes; the rest carries over from the record before.
    uint16_t font = 0, height = 0;
    Rgba color;
    int32_t x = 0, y = 0;
    for (;;) {
        uint8_t flags = in.u8();
        if (flags == 0)
            break;
        bool hasFont = flags & 0x08, hasColor = flags & 0x04, hasY = flags & 0x02, hasX = flags & 0x01;
        if (hasFont)
            font = in.u16();
        if (hasColor)
            color = alpha ? readRgba(in) : readRgb(in);
        if (hasX)
            x = in.s16();
        if (hasY)
            y = in.s16();
        // The height belongs to the font flag but is stored behind the offsets, hence the second
        // test of hasFont.
        if (hasFont)
            height = in.u16();
        int count = in.u8();
        TextRun run;
        run.fontId = font;
        run.height = height;
        run.color = color;
        run.x = x;
        run.y = y;
        // Positions count from the start of the run, and each is stored before its own advance is
        // added. Example: advances 10, 12 and 8 give positions 0, 10 and 22, and x moves on by 30.
        int32_t pos = 0;
        for (int i = 0; i < count; ++i) {
            run.glyphs.push_back(in.ub(glyphBits));
            run.positions.push_back(pos);
            pos += in.sb(advanceBits);
        }
        in.align();
        // A record without an x offset continues where this one's
        // advances end.
        x += pos;
        text.runs.push_back(std::move(run));
    }
    return text;
}

// ---- Fonts ---------------------------------------------------------------

namespace {

std::vector<ShapeLine> readGlyph(const uint8_t* body, size_t begin, size_t end) {
    if (begin > end)
        throw FormatError("font glyph offsets out of order");
    // The reader sees the bytes of this glyph alone, so a glyph without its end record throws
    // instead of running into the next one. The order check above keeps the size from wrapping.
    BitReader in(body + begin, end - begin);
    std::vector<ShapeLine> lines;
    readShapeRecords(in, 1, nullptr, lines);
    return lines;
}

}  // namespace

Font parseDefineFont(uint16_t code, const uint8_t* body, size_t size) {
    BitReader in(body, size);
    Font font;
    font.id = in.u16();
    if (code == kDefineFont) {
        size_t table = in.pos();
        if (in.remaining() == 0)
            return font;
        uint16_t first = in.u16();
        // Offsets count from the start of the table, and the first glyph follows the table
        // directly, so the first offset is also the table's size in bytes. Example: 6 means three
        // glyphs, the first at body byte 2 + 6 = 8.
        size_t count = first / 2;
        std::vector<size_t> offsets{first};
        for (size_t i = 1; i < count; ++i)
            offsets.push_back(in.u16());
        for (size_t i = 0; i < count; ++i) {
            size_t begin = table + offsets[i];
            size_t end = i + 1 < count ? table + offsets[i + 1] : size;
            if (end > size)
                throw FormatError("font glyph beyond its tag");
            font.glyphs.push_back(readGlyph(body, begin, end));
        }
        // This tag carries no character codes; zeros keep `codes` as long as `glyphs`.
        font.codes.assign(count, 0);
        return font;
    }
    if (code != kDefineFont2 && code != kDefineFont3)
        throw FormatError("not a font tag");
    uint8_t flags = in.u8();
    bool hasLayout = flags & 0x80, wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
    in.u8();  // language
    size_t nameLength = in.u8();
    in.skip(nameLength);
    size_t count = in.u16();
    size_t table = in.pos();
    std::vector<size_t> offsets;
    for (size_t i = 0; i < count; ++i)
        offsets.push_back(wideOffsets ? in.u32() : in.u16());
    // The offset of the code table follows the glyph offsets in the same width. A font without
    // glyphs may end before it, and 0 then stands in unused.
    size_t codeTable = (count > 0 || in.remaining() > 0) ? (wideOffsets ? in.u32() : in.u16()) : 0;
    if (count > 0) {
        size_t codesAt = table + codeTable;
        if (codeTable > size || codesAt > size)
            throw FormatError("font code table beyond its tag");
        for (size_t i = 0; i < count; ++i) {
            size_t begin = table + offsets[i];
            // Each glyph ends where the next begins, and the last one at the code table. Example:
            // table 20, offsets 10 and 40 and codeTable 90 give the ranges 30 to 60 and 60 to 110.
            size_t end = i + 1 < count ? table + offsets[i + 1] : codesAt;
            if (offsets[i] > size || end > codesAt)
                throw FormatError("font glyph beyond its tag");
            font.glyphs.push_back(readGlyph(body, begin, end));
        }
        // Codes, ascent, descent, leading and advances lie one after another from here, so this
        // one reader must take them in that order. Codes and advances share the index of their
        // glyph.
        BitReader codes(body + codesAt, size - codesAt);
        for (size_t i = 0; i < count; ++i)
            font.codes.push_back(wideCodes ? codes.u16() : codes.u8());
        if (hasLayout) {
            font.hasLayout = true;
            font.ascent = codes.u16();
            font.descent = codes.u16();
            codes.s16();  // leading
            for (size_t i = 0; i < count; ++i)
                font.advances.push_back(codes.s16());
            // Glyph bounds and kerning are not needed to draw.
        }
    }
    return font;
}

// ---- Placements ------------------------------------------------------------

Place parsePlace(uint16_t code, const uint8_t* body, size_t size) {
    BitReader in(body, size);
    Place p;
    if (code == kPlaceObject) {
        p.hasCharacter = true;
        p.characterId = in.u16();
        p.depth = in.u16();
        p.matrix = readMatrix(in);
        // This older tag has no flag for the colour transform; bytes left over after the matrix
        // are the sign that there is one.
        if (in.remaining() > 0)
            p.colorTransform = readColorTransform(in, false);
        return p;
    }
    if (code != kPlaceObject2 && code != kPlaceObject3)
        throw FormatError("not a placement tag");
    uint8_t flags = in.u8();
    uint8_t flags3 = code == kPlaceObject3 ? in.u8() : 0;
    p.depth = in.u16();
    bool hasCharacter = flags & 0x02;
    // The class name lies before the character id, so it has to be skipped first or the id would
    // be read from its text.
    if (code == kPlaceObject3 && ((flags3 & 0x08) || ((flags3 & 0x10) && hasCharacter)))
        in.cstring();  // class name
    // Without this flag the placement names no character; callers must look at hasCharacter before
    // using characterId.
    if (hasCharacter) {
        p.hasCharacter = true;
        p.characterId = in.u16();
    }
    if (flags & 0x04)
        p.matrix = readMatrix(in);
    if (flags & 0x08)
        p.colorTransform = readColorTransform(in, true);
    // Ratio and name are not kept, but they must be read to reach the clip depth. Whatever follows
    // the clip depth stays unread.
    if (flags & 0x10)
        in.u16();  // ratio
    if (flags & 0x20)
        in.cstring();  // name
    if (flags & 0x40)
        p.clipDepth = in.u16();
    return p;
}

}  // namespace swf
