#pragma once
// Our reader of the SWF records a ybs page or group header holds: the bit
// reader, the tag stream (inflated while it is read) and the parsers of the
// shape, text, font and placement records. Plain C++; every read is bounded
// by the bytes of its tag and a short or malformed record throws
// swf::FormatError, so a broken file never reads outside its buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace swf {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Tag codes this reader knows by name.
enum TagCode : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kDefineBits = 6,
    kDefineFont = 10,
    kDefineText = 11,
    kDefineFontInfo = 13,
    kDefineBitsLossless = 20,
    kDefineBitsJPEG2 = 21,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineBitsJPEG3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineSprite = 39,
    kDefineFont2 = 48,
    kPlaceObject3 = 70,
    kDefineFont3 = 75,
    kDefineShape4 = 83,
};

// Reads little-endian integers and MSB-first bit fields from a bounded
// buffer. Byte reads drop any bits left in the current byte.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    uint32_t ub(int bits);
    int32_t sb(int bits);
    void align() { bitCount_ = 0; }
    void skip(size_t n);
    std::string cstring();

    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    const uint8_t* here() const { return data_ + pos_; }

private:
    void need(size_t n) const;
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    uint8_t bitByte_ = 0;
    int bitCount_ = 0;  // bits of bitByte_ not yet read
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect {
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// x' = sx·x + r1·y + tx, y' = r0·x + sy·y + ty; scales and skews in 16.16
// fixed point, translations in twips.
struct Matrix {
    int32_t sx = 65536, r1 = 0, tx = 0, r0 = 0, sy = 65536, ty = 0;
};

// Colour transform: c' = ((c × mult) >> 8) + add per channel.
struct ColorTransform {
    int32_t mult[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};
    Rgba apply(Rgba c) const;
};

Rect readRect(BitReader& in);
Matrix readMatrix(BitReader& in);
ColorTransform readColorTransform(BitReader& in, bool withAlpha);
Rgba readRgb(BitReader& in);
Rgba readRgba(BitReader& in);

// ---- Tag stream -------------------------------------------------------

// A source of bytes: read() fills up to n bytes and gives how many it could;
// fewer than asked means the data has ended.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual size_t read(uint8_t* dst, size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t read(uint8_t* dst, size_t n) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Inflates a zlib stream held in memory as it is read, without keeping the
// whole inflated data. A stream cut short simply ends; corrupt data throws.
class InflateSource : public ByteSource {
public:
    InflateSource(const uint8_t* data, size_t size);
    ~InflateSource() override;
    InflateSource(const InflateSource&) = delete;
    InflateSource& operator=(const InflateSource&) = delete;
    size_t read(uint8_t* dst, size_t n) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct Tag {
    uint16_t code = 0;
    std::vector<uint8_t> body;
};

// Reads the next tag. Gives false when fewer than 2 header bytes are left.
// A DefineSprite tag takes only its 4-byte head (id and frame count) as its
// body, so the sprite's inner tags come next as ordinary tags. A cut length
// or body throws FormatError("Invalid ybs stream file."). The body grows as
// its bytes arrive, never allocated at its declared length up front.
bool readTag(ByteSource& in, Tag& tag);

// Reads tag headers and throws bodies away up to the first DefineSprite,
// whose head is left unread; gives false if the data ends first.
bool skipToSprite(ByteSource& in);

// Reads exactly n bytes into dst (growing it as they come); false if short.
bool readExactly(ByteSource& in, std::vector<uint8_t>& dst, size_t n);

bool isDefiningTag(uint16_t code);
// The character id of a defining tag: its first two bytes.
uint16_t defineId(const Tag& tag);

// ---- Shapes ------------------------------------------------------------

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

struct FillStyle {
    uint8_t type = 0;  // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal, 0x40-0x43 bitmap
    Rgba color;
    Matrix matrix;
    std::vector<GradientStop> stops;
    uint16_t bitmapId = 0;
};

struct LineStyle {
    uint16_t width = 0;  // twips
    Rgba color;
};

// One shape record with absolute coordinates in twips and the styles in
// force when it was read. A curve goes from the previous end through (cx, cy).
struct ShapeLine {
    enum Kind : uint8_t { Move, Line, Curve } kind = Move;
    int32_t x = 0, y = 0;
    int32_t cx = 0, cy = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct Shape {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeLine> records;
};

// Parses DefineShape 1-4 (code) from the body after the character id.
// Style numbers are made global across new-styles records and any number
// beyond the styles then known becomes 0 (no style).
Shape parseDefineShape(uint16_t code, const uint8_t* body, size_t size);

// ---- Texts -------------------------------------------------------------

struct TextRun {
    uint16_t fontId = 0;
    uint16_t height = 0;  // twips
    Rgba color;
    int32_t x = 0, y = 0;  // start of the run in text space (twips)
    std::vector<uint32_t> glyphs;
    std::vector<int32_t> positions;  // x of each glyph from the run's start
};

struct Text {
    Rect bounds;
    Matrix matrix;
    std::vector<TextRun> runs;  // record state (font, colour, height, x, y) carried across
};

// Parses DefineText (11) or DefineText2 (33) from the body after the id.
Text parseDefineText(uint16_t code, const uint8_t* body, size_t size);

// ---- Fonts -------------------------------------------------------------

struct Font {
    uint16_t id = 0;
    std::vector<std::vector<ShapeLine>> glyphs;
    std::vector<uint16_t> codes;  // one per glyph; all 0 for DefineFont
    bool hasLayout = false;
    int32_t ascent = 0, descent = 0;
    std::vector<int16_t> advances;
};

// Parses DefineFont (10), DefineFont2 (48) or DefineFont3 (75); the whole
// body including the id. Offsets and tables are checked against the body.
Font parseDefineFont(uint16_t code, const uint8_t* body, size_t size);

// ---- Placements --------------------------------------------------------

struct Place {
    bool hasCharacter = false;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    uint16_t clipDepth = 0;
};

// Parses PlaceObject (4), PlaceObject2 (26) or PlaceObject3 (70).
Place parsePlace(uint16_t code, const uint8_t* body, size_t size);

}  // namespace swf
