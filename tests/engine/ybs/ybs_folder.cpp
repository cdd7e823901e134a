/*
 * Builds small on-disk document folders for tests and reads them back through MuPDF. A folder
 * object gathers groups and pages in memory, and nothing reaches the disk until its write step,
 * which stores the binary files and then an XML index whose path is returned. The glyph and text
 * helpers supply content with known geometry for those files. The rendering, text and search
 * helpers take an open document, catch MuPDF errors inside themselves and report failure through
 * the return value, so a test can check broken input without handling exceptions.
 */
#include "tests/engine/ybs/ybs_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ybs_fixtures {

void writeFile(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both steps: if the open failed, the stream is already in a failed state and
    // the write does nothing.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

// With write set to false the group still appears in the index with its header size, but no header
// file is created, which gives an index that points at an absent file.
void YbsFolder::addGroup(const std::string& name, const Bytes& header, bool write) {
    groups_.push_back({name, header, write});
}

void YbsFolder::addPage(const std::string& group, int number, int w, int h, const Bytes& file, bool write) {
    pages_.push_back({group, number, w, h, file, write});
}

std::string YbsFolder::pagePath(const std::string& group, int number) const {
    return dir_ + "/" + group + "/" + std::to_string(number) + ".ebt";
}

std::string YbsFolder::headerPath(const std::string& group) const {
    return dir_ + "/" + group + "/h.ebt";
}

// Pages are matched to groups by name, so a page whose group was never added is left out of the
// index, although write() still stores its file. Sizes come from the bytes in memory, whether or
// not the file is written.
std::string YbsFolder::indexText() const {
    std::string s = "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n";
    for (const Group& g : groups_) {
        int pn = 0;
        // Each comparison adds 0 or 1, giving the page count that has to appear in the opening tag
        // before the pages themselves.
        for (const Page& p : pages_)
            pn += p.group == g.name;
        s += "\t<subdoc hdir=\"" + g.name + "/h.ebt\" size=\"" + std::to_string(g.header.size()) + "\" pn=\"" +
             std::to_string(pn) + "\" >\n";
        for (const Page& p : pages_) {
            if (p.group != g.name)
                continue;
            s += "\t\t<page\n";
            s += "\t\t\tp=\"" + std::to_string(p.number) + "\"\n";
            s += " \t\t\tw=\"" + std::to_string(p.w) + "\"\n";
            s += " \t\t\th=\"" + std::to_string(p.h) + "\"\n";
            s += " \t\t\tl=\"" + std::to_string(p.file.size()) + "\"\n";
            s += " \t\t\tdir=\"" + p.group + "/" + std::to_string(p.number) + ".ebt\"\n";
            s += "\t\t/>\n";
        }
        s += "\t</subdoc>\n";
    }
    s += "</doc>";
    return s;
}

std::string YbsFolder::write() const {
    std::filesystem::create_directories(dir_);
    for (const Group& g : groups_) {
        std::filesystem::create_directories(dir_ + "/" + g.name);
        if (g.writeFile)
            writeFile(headerPath(g.name), g.header);
    }
    for (const Page& p : pages_)
        if (p.writeFile)
            writeFile(pagePath(p.group, p.number), p.file);
    std::string index = dir_ + "/doc.ybs";
    writeText(index, indexText());
    return index;
}

// Corners and advance are both multiplied by unit, so proportions stay the same. The advance must
// fit in int16_t: unit 20 gives 20480, while 32 would give 32768, one past the limit.
GlyphSpec rectGlyph(uint16_t code, int x0, int y0, int x1, int y1, int unit) {
    GlyphSpec g;
    g.outline.styles(-1, 1, -1).rect(x0 * unit, y0 * unit, x1 * unit, y1 * unit);
    g.code = code;
    g.advance = static_cast<int16_t>(1024 * unit);
    return g;
}

// The inner square from 300 to 700 sits centred in the 1000-wide outer one, leaving a band 300
// wide on every side.
GlyphSpec ringGlyph(uint16_t code) {
    GlyphSpec g;
    g.outline.styles(-1, 1, -1).rect(0, -1000, 1000, 0).rect(300, -700, 700, -300);
    g.code = code;
    g.advance = 1024;
    return g;
}

// The order fixes the positions: 'H' is 0, 'i' is 1 and 'o' is 2. The ring takes no unit, so 'o'
// keeps its size whatever is passed.
std::vector<GlyphSpec> testGlyphs(int unit) {
    return {rectGlyph('H', 100, -700, 600, 0, unit), rectGlyph('i', 200, -500, 400, 0, unit), ringGlyph('o')};
}

TextRecord textRun(uint16_t font, std::vector<uint32_t> glyphs, int16_t x, int16_t y, Color c) {
    TextRecord r;
    r.fontId = font;
    r.height = 400;
    r.color = c;
    r.x = x;
    r.y = y;
    for (uint32_t g : glyphs)
        r.glyphs.push_back({g, 400});
    return r;
}

// Header bounds use 20 units per page unit, so w = 100 gives a right edge of 2000, while the index
// keeps the plain 100. The files end up as 1/h.ebt and 1/1.ebt under the directory.
std::string writeSinglePage(const std::string& directory, const Bytes& spriteTags, int w, int h,
                            const Bytes& headerTags) {
    YbsFolder folder(directory);
    folder.addGroup("1", headerFile(headerTags, 0, w * 20, 0, h * 20));
    folder.addPage("1", 1, w, h, pageFile(pageStream(spriteTags)));
    return folder.write();
}

bool renderPage(fz_context* ctx, fz_document* doc, int number, float scale, Rendered& out, std::string* error) {
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    bool ok = true;
    char message[512] = "";
    // fz_try is built on setjmp, so locals changed inside it need fz_var to hold their current
    // values in the cleanup and catch blocks.
    fz_var(page);
    fz_var(list);
    fz_var(pix);
    fz_var(dev);
    fz_var(ok);
    fz_try(ctx) {
        page = fz_load_page(ctx, doc, number);
        fz_rect bounds = fz_bound_page(ctx, page);
        list = fz_new_display_list(ctx, bounds);
        dev = fz_new_list_device(ctx, list);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        // Cleared because the cleanup block drops dev again; if a later call throws before the
        // draw device exists, the list device would otherwise be dropped twice.
        dev = nullptr;
        fz_matrix ctm = fz_scale(scale, scale);
        // The pixel box follows the scaled page bounds: 100 by 50 at scale 1.5 gives 150 by 75.
        fz_irect box = fz_round_rect(fz_transform_rect(bounds, ctm));
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
        // The pixmap has no alpha channel, so 255 makes the background white and each pixel takes
        // exactly three bytes in the copy below.
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_display_list(ctx, list, dev, ctm, fz_infinite_rect, nullptr);
        fz_close_device(ctx, dev);
        out.width = fz_pixmap_width(ctx, pix);
        out.height = fz_pixmap_height(ctx, pix);
        out.rgb.assign(fz_pixmap_samples(ctx, pix),
                       fz_pixmap_samples(ctx, pix) + static_cast<size_t>(out.width) * out.height * 3);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = false;
        // Copied into a local buffer, cutting longer messages at 511 characters, so the text no
        // longer depends on the context's error state.
        std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
    if (!ok && error)
        *error = message;
    return ok;
}

// Runs the page straight into the draw device without a display list. The caller fixes the
// transform and pixel size, page bounds are not consulted, and the error text is not passed on.
bool renderPageDirect(fz_context* ctx, fz_document* doc, int number, fz_matrix transform, int width, int height,
                      Rendered& out) {
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    bool ok = true;
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_var(ok);
    fz_try(ctx) {
        page = fz_load_page(ctx, doc, number);
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), width, height, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_page(ctx, page, dev, transform, nullptr);
        fz_close_device(ctx, dev);
        out.width = width;
        out.height = height;
        out.rgb.assign(fz_pixmap_samples(ctx, pix), fz_pixmap_samples(ctx, pix) + static_cast<size_t>(width) * height * 3);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

namespace {

// Lives on the heap behind a pointer that is set before fz_try and never reassigned, so the count
// and characters survive a jump out of the block without fz_var.
struct CharList {
    TextChar chars[4096];
    int count;
};

}  // namespace

// Characters come out in block, line and character order. Those past 4096 are dropped and the
// result is still true. On failure out is replaced too, so old contents do not linger.
bool pageText(fz_context* ctx, fz_document* doc, int number, std::vector<TextChar>& out) {
    fz_page* page = nullptr;
    fz_stext_page* text = nullptr;
    fz_device* dev = nullptr;
    CharList* list = new CharList;
    list->count = 0;
    bool ok = true;
    fz_var(page);
    fz_var(text);
    fz_var(dev);
    fz_var(ok);
    fz_try(ctx) {
        page = fz_load_page(ctx, doc, number);
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
        dev = fz_new_stext_device(ctx, text, nullptr);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
        for (fz_stext_block* b = text->first_block; b; b = b->next) {
            // The u.t member of the union is valid for text blocks only.
            if (b->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line* l = b->u.t.first_line; l; l = l->next)
                for (fz_stext_char* c = l->first_char; c; c = c->next)
                    if (list->count < 4096)
                        list->chars[list->count++] = {c->c, fz_rect_from_quad(c->quad)};
        }
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = false;
    }
    out.assign(list->chars, list->chars + list->count);
    delete list;
    return ok;
}

// Returns 0 to 16 hits, so 16 may mean more matches exist; -1 separates a failed search from one
// that found nothing.
int searchPage(fz_context* ctx, fz_document* doc, int number, const char* needle) {
    fz_quad hits[16];
    int count = 0;
    fz_var(count);
    fz_try(ctx) {
        count = fz_search_page_number(ctx, doc, number, needle, nullptr, hits, 16);
    }
    fz_catch(ctx) {
        count = -1;
    }
    return count;
}

}  // namespace ybs_fixtures
