#pragma once
// Builds a ybs cache folder for tests: group folders with their header files,
// page files and the page index "doc.ybs" in the layout the service's folder
// writer uses. Other test folders (page views, online documents) use it to
// make documents to open.

#include "tests/engine/ybs/swf_writer.h"

#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace ybs_fixtures {

class YbsFolder {
public:
    explicit YbsFolder(std::string directory) : dir_(std::move(directory)) {}

    // A group named `name` ("1", "2"…) whose header file is `header`
    // (written unless `writeFile` is false; "size" is header.size()).
    void addGroup(const std::string& name, const Bytes& header, bool writeFile = true);
    // A page numbered `number` in group `group` of w × h page units; the file
    // is written unless `writeFile` is false; "l" is file.size().
    void addPage(const std::string& group, int number, int w, int h, const Bytes& file, bool writeFile = true);

    // Writes every file and "doc.ybs"; gives the path of "doc.ybs".
    std::string write() const;
    // The text of "doc.ybs".
    std::string indexText() const;
    std::string pagePath(const std::string& group, int number) const;
    std::string headerPath(const std::string& group) const;

private:
    struct Group {
        std::string name;
        Bytes header;
        bool writeFile;
    };
    struct Page {
        std::string group;
        int number, w, h;
        Bytes file;
        bool writeFile;
    };
    std::string dir_;
    std::vector<Group> groups_;
    std::vector<Page> pages_;
};

void writeFile(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);

// One font group with an "F" header and a single page holding `spriteTags`
// (w × h page units, frame 0,0 to w×20,h×20): the usual test document.
std::string writeSinglePage(const std::string& directory, const Bytes& spriteTags, int w = 100, int h = 100,
                            const Bytes& headerTags = {});

// Glyphs and text of the font tests: a rectangle glyph in EM units (y
// negative above the baseline) scaled by `unit` (20 for DefineFont3's finer
// units); a ring of two squares drawn the same way round, as SWF fonts may
// hold them; "H", "i" and "o" of those; and a run of glyph indices at
// baseline (x, y) twips, 400 twips high, each advancing 400 twips.
GlyphSpec rectGlyph(uint16_t code, int x0, int y0, int x1, int y1, int unit = 1);
GlyphSpec ringGlyph(uint16_t code);
std::vector<GlyphSpec> testGlyphs(int unit = 1);
TextRecord textRun(uint16_t font, std::vector<uint32_t> glyphs, int16_t x, int16_t y, Color c = {0, 0, 0});

// ---- Rendering through MuPDF --------------------------------------------------

struct Rendered {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // white background
    struct Px {
        int r, g, b;
    };
    Px at(int x, int y) const {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    bool isWhite(int x, int y) const {
        Px p = at(x, y);
        return p.r > 250 && p.g > 250 && p.b > 250;
    }
};

// Records page `number` into a display list with the identity transform and
// replays it at `scale` into an RGB pixmap cleared to white. False with the
// MuPDF message on failure.
bool renderPage(fz_context* ctx, fz_document* doc, int number, float scale, Rendered& out, std::string* error = nullptr);

// Runs the page straight into a draw device with `transform` (what a caller
// that does not use a display list would do).
bool renderPageDirect(fz_context* ctx, fz_document* doc, int number, fz_matrix transform, int width, int height,
                      Rendered& out);

struct TextChar {
    int c;
    fz_rect box;
};
// The page's characters through the structured-text device.
bool pageText(fz_context* ctx, fz_document* doc, int number, std::vector<TextChar>& out);

// Hits of `needle` on the page (fz_search_page), at most 16.
int searchPage(fz_context* ctx, fz_document* doc, int number, const char* needle);

}  // namespace ybs_fixtures
