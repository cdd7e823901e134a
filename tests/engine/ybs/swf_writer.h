#pragma once
// Our SWF writer for test fixtures: tags, shapes with straight and curved
// edges, solid, gradient and bitmap fills, line styles, fonts, texts,
// placements with matrices and colour transforms, lossless and JPEG bitmaps,
// and the ybs page-file and group-header wrappings around them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ybs_fixtures {

using Bytes = std::vector<uint8_t>;

class BitWriter {
public:
    void ub(int bits, uint32_t v);
    void sb(int bits, int32_t v) { ub(bits, static_cast<uint32_t>(v)); }
    void align();
    void u8(uint32_t v);
    void u16(uint32_t v);
    void u32(uint32_t v);
    void bytes(const Bytes& b);
    Bytes take();

private:
    Bytes out_;
    int bitsUsed_ = 0;  // bits used in the last byte, 0 when aligned
};

// Bits a signed or unsigned field needs.
int signedBits(int32_t v);
int unsignedBits(uint32_t v);

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// SWF's matrix in plain numbers: x' = sx·x + r1·y + tx, y' = r0·x + sy·y + ty.
struct Mat {
    double sx = 1, r1 = 0, r0 = 0, sy = 1;
    int32_t tx = 0, ty = 0;
    static Mat translate(int32_t x, int32_t y) { return {1, 0, 0, 1, x, y}; }
    static Mat scale(double s, int32_t x = 0, int32_t y = 0) { return {s, 0, 0, s, x, y}; }
};

struct Cxform {
    int mult[4] = {256, 256, 256, 256};
    int add[4] = {0, 0, 0, 0};
};

void writeRect(BitWriter& w, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
void writeMatrix(BitWriter& w, const Mat& m);
void writeCxform(BitWriter& w, const Cxform& c, bool alpha);

// A tag: header (short form when the body allows, or forced long) and body.
Bytes tag(uint16_t code, const Bytes& body, bool longForm = false);
Bytes showFrame();
Bytes endTag();
// A DefineSprite head whose declared length is `length` (its body is the id
// and frame count); the sprite's tags follow as separate tags.
Bytes spriteHead(uint16_t id, uint16_t frames, uint32_t length);

struct Stop {
    uint8_t ratio;
    Color color;
};

struct Fill {
    uint8_t type = 0x00;
    Color color;
    Mat matrix;
    std::vector<Stop> stops;
    uint16_t bitmapId = 0;
    static Fill solid(Color c) { return Fill{0x00, c, {}, {}, 0}; }
    static Fill linear(Mat m, std::vector<Stop> s) { return Fill{0x10, {}, m, std::move(s), 0}; }
    static Fill radial(Mat m, std::vector<Stop> s) { return Fill{0x12, {}, m, std::move(s), 0}; }
    static Fill bitmap(uint16_t id, Mat m, uint8_t type = 0x41) { return Fill{type, {}, m, {}, id}; }
};

struct Line {
    uint16_t width = 20;
    Color color;
};

// Shape records in absolute twips; written with deltas. Style numbers refer
// to the styles given to defineShape (or to the last newStyles).
class ShapeBuilder {
public:
    ShapeBuilder& styles(int fill0, int fill1, int line);
    ShapeBuilder& moveTo(int32_t x, int32_t y);
    ShapeBuilder& lineTo(int32_t x, int32_t y);
    ShapeBuilder& curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    ShapeBuilder& newStyles(std::vector<Fill> fills, std::vector<Line> lines);
    // A closed rectangle contour (move and four lines).
    ShapeBuilder& rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    struct Record {
        enum Kind { Style, Move, Edge, Curve } kind;
        int32_t x = 0, y = 0, cx = 0, cy = 0;
        int fill0 = -1, fill1 = -1, line = -1;
        bool newStyles = false;
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    const std::vector<Record>& records() const { return records_; }

private:
    std::vector<Record> records_;
};

// version 1-4 (DefineShape, 2, 3, 4).
Bytes defineShape(int version, uint16_t id, const std::vector<Fill>& fills, const std::vector<Line>& lines,
                  const ShapeBuilder& shape);
// The records of a shape (bit counts first), as fonts hold them.
Bytes shapeRecords(int version, int fillCount, int lineCount, const ShapeBuilder& shape);

struct TextRecord {
    std::optional<uint16_t> fontId;  // with the height
    uint16_t height = 0;
    std::optional<Color> color;
    std::optional<int16_t> x, y;
    std::vector<std::pair<uint32_t, int32_t>> glyphs;  // index, advance
};

// version 1 (DefineText, RGB) or 2 (DefineText2, RGBA).
Bytes defineText(int version, uint16_t id, const Mat& m, const std::vector<TextRecord>& records);

struct GlyphSpec {
    ShapeBuilder outline;  // in the font's EM units (1024, or 20480 for DefineFont3)
    uint16_t code = 0;
    int16_t advance = 0;
};

// DefineFont2 (code 48) or DefineFont3 (75), with a layout when `layout`.
Bytes defineFont2(uint16_t code, uint16_t id, const std::vector<GlyphSpec>& glyphs, bool layout = true,
                  uint16_t ascent = 880, uint16_t descent = 200, bool wideOffsets = false);
// DefineFont (10): glyph shapes only.
Bytes defineFont(uint16_t id, const std::vector<GlyphSpec>& glyphs);

// DefineBitsLossless (version 1, 24-bit colour) or DefineBitsLossless2
// (version 2, premultiplied RGBA) of format 5, rows top-down.
Bytes defineLossless32(int version, uint16_t id, int w, int h, const std::vector<Color>& pixels);
// Format 3 (palette) with raw indices (w per row, padded here).
Bytes defineLosslessPalette(int version, uint16_t id, int w, int h, const std::vector<Color>& palette,
                            const std::vector<uint8_t>& indices);
// Any lossless tag from its parts, for malformed cases.
Bytes defineLosslessRaw(int version, uint16_t id, uint8_t format, uint16_t w, uint16_t h,
                        std::optional<uint8_t> paletteSize, const Bytes& zlibData);

Bytes jpegEncode(int w, int h, const std::vector<Color>& pixels, int quality = 95);
// DefineBitsJPEG2, optionally with FF D9 FF D8 before the JPEG's start.
Bytes defineJpeg2(uint16_t id, const Bytes& jpeg, bool gluePrefix = false);
Bytes defineJpeg3(uint16_t id, const Bytes& jpeg, const std::vector<uint8_t>& alpha);

Bytes placeObject2(uint16_t depth, std::optional<uint16_t> id, std::optional<Mat> m = std::nullopt,
                   std::optional<Cxform> cx = std::nullopt, uint16_t clipDepth = 0);
Bytes placeObject(uint16_t id, uint16_t depth, const Mat& m, std::optional<Cxform> cx = std::nullopt);
Bytes placeObject3(uint16_t depth, uint16_t id, const Mat& m);

Bytes zlib(const Bytes& data);
Bytes concat(std::initializer_list<Bytes> parts);

// Page stream: `before` tags, a sprite head, the sprite's tags and End.
Bytes pageStream(const Bytes& spriteTags, const Bytes& before = {});
// Page file: 32 bytes of prefix, then zlib of the stream.
Bytes pageFile(const Bytes& stream);
// Group header file: "YBD", filler to 40 bytes, then zlib of the SWF header
// ("FWS" or "CWS", version, length, frame RECT, rate, count) and the tags.
Bytes headerFile(const Bytes& tags, int32_t xmin = 0, int32_t xmax = 12000, int32_t ymin = 0,
                 int32_t ymax = 16000, char signature = 'F');

}  // namespace ybs_fixtures
