#pragma once
// Private declarations shared by the ybs handler's files: the character map,
// the loaded group header with its fonts, the page index, and the entry
// points of page drawing, header loading and bitmap decoding.
//
// The C++ parts throw std::exception subclasses (swf::FormatError, YbsError)
// and never call MuPDF outside a shim; every MuPDF call sits in a small
// function of its own that owns the fz_try and holds only plain locals, per
// the rules at the top of engine/pages/mupdf_context.h.

#include "engine/ybs/swf_reader.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ybs {

// An error whose text is the one reported to MuPDF.
struct YbsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Formats like printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

enum CharacterKind : uint8_t {
    kShape = 1,
    kOpaqueBitmap = 2,
    kAlphaBitmap = 3,
    kFont = 5,
    kFineFont = 6,  // DefineFont3: glyph units 20 times finer
    kText = 7,
};

// A converted font: the MuPDF font and the unicode of each glyph (0 = none).
struct FontHolder {
    fz_font* font = nullptr;
    std::vector<int> unicode;
};

struct Character {
    uint16_t id = 0;
    uint8_t kind = 0;
    swf::Tag tag;                      // shapes and texts
    fz_pixmap* pixmap = nullptr;       // bitmaps
    std::unique_ptr<FontHolder> font;  // fonts
};

// Characters by id, at most `capacity` of them (1024 for a page, 8192 for a
// group header); lookups are linear. The MuPDF objects the characters hold
// are dropped by release(ctx), which the owner calls before it goes.
class CharMap {
public:
    explicit CharMap(size_t capacity) : capacity_(std::min<size_t>(capacity, 8192)) {}
    ~CharMap();
    CharMap(const CharMap&) = delete;
    CharMap& operator=(const CharMap&) = delete;

    Character* find(uint16_t id);
    const Character* find(uint16_t id) const;
    // Takes the character; gives it back when the id is present already or
    // the map is full.
    std::unique_ptr<Character> add(std::unique_ptr<Character> c);
    // Takes the character out of the map (null when absent).
    std::unique_ptr<Character> remove(uint16_t id);
    void release(fz_context* ctx);

private:
    size_t capacity_;
    std::vector<std::unique_ptr<Character>> slots_;
};

// Drops what a character holds in MuPDF memory.
void releaseCharacter(fz_context* ctx, Character& c);

// Page-space matrix x' = a·x + c·y + e, y' = b·x + d·y + f (fz_matrix's
// order), kept in double while matrices are joined.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    static Affine from(const swf::Matrix& m);
    // this ∘ other: `other` applied first.
    Affine then(const Affine& other) const;
    Affine scaled(double s) const { return {a * s, b * s, c * s, d * s, e * s, f * s}; }
    double x(double px, double py) const { return a * px + c * py + e; }
    double y(double px, double py) const { return b * px + d * py + f; }
};

struct GroupHeader {
    int version = 0;
    bool compressed = false;
    uint32_t fileLength = 0;
    swf::Rect frame;
    uint16_t frameRate = 0;
    uint16_t frameCount = 0;
    int width = 0, height = 0;  // frame size in page units
    Affine base;                // moves the frame's top-left corner to 0,0 (twips)
    CharMap fonts{8192};
};

// Reads an inflated header (SWF header, frame, tags) and converts its fonts.
// Throws YbsError on a bad SWF header.
std::unique_ptr<GroupHeader> loadGroupHeaderStream(fz_context* ctx, swf::ByteSource& in);

// Converts one font tag into the map; a font that does not convert is
// skipped with the warning "cannot load embedded font.".
void addFont(fz_context* ctx, CharMap& fonts, const swf::Tag& tag);

// Runs a page's inflated tag stream (the part after the page file's prefix,
// already a byte source) onto the device. Throws YbsError with the message
// for MuPDF; what was drawn stays and every clip pushed is popped.
// `pageIndex` only names the page in messages.
void runPageStream(fz_context* ctx, fz_device* dev, swf::ByteSource& in, const GroupHeader* group,
                   int pageIndex);

// A decoded bitmap: RGBA rows (premultiplied, like MuPDF's pixmaps) stored
// bottom-up, the SWF bitmap's first row last.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes the bitmap of a DefineBits* tag. nullopt (with the message on
// standard error) for a bitmap that cannot be decoded; throws YbsError for
// DefineBits (6), which is not supported.
std::optional<Bitmap> extractImage(const swf::Tag& tag);

// Wraps a decoded bitmap as a pixmap (null on a MuPDF error).
fz_pixmap* pixmapFromBitmap(fz_context* ctx, const Bitmap& bitmap);

// ---- Index -----------------------------------------------------------------

struct Subdoc {
    std::string hdir;
    int index = 0;
    int size = 0;
    std::unique_ptr<GroupHeader> header;
};

struct PageEntry {
    std::string dir;
    int index = 0;
    int w = 0, h = 0, l = 0;
    Subdoc* group = nullptr;
};

struct Index {
    std::string directory;
    std::vector<std::unique_ptr<Subdoc>> groups;
    std::vector<std::unique_ptr<PageEntry>> pages;
    void release(fz_context* ctx);
};

// Joins the directory and a relative name with one "/" between them.
std::string joinPath(const std::string& directory, const std::string& name);

// A name from the index that must not leave the document's folder: absolute,
// or with a ".." part.
bool escapesFolder(const std::string& name);

}  // namespace ybs
