// The files of a ybs cache folder as they come from the service or an XDF
// file: the first byte picks which one the rest of the input replaces (0 the
// index "doc.ybs", 1 the group header "h.ebt", 2 the page file), the others
// stay valid; the folder is then opened through MuPDF and page 0 rendered.
#include "engine/pages/mupdf_context.h"
#include "tests/engine/ybs/swf_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Filled by the first input that manages to make the folder, then reused: later inputs overwrite
// the same three files.
std::string g_dir;

void writeBytes(const std::string& path, const void* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// A header with one font and a page with a square and a text in it.
std::string validHeader() {
    using namespace ybs_fixtures;
    GlyphSpec g;
    g.outline.styles(-1, 1, -1).rect(100, -700, 600, 0);
    g.code = 'A';
    g.advance = 1024;
    Bytes b = headerFile(defineFont2(48, 1, {g}), 0, 2000, 0, 2000);
    return std::string(b.begin(), b.end());
}

std::string validPage() {
    using namespace ybs_fixtures;
    ShapeBuilder s;
    s.styles(-1, 1, -1).rect(0, 0, 1000, 1000);
    TextRecord t;
    // The page stream defines no font of its own, so its text depends on the font in the group
    // header. Changing the font in validHeader can leave this text without its glyph.
    t.fontId = 1;
    t.height = 400;
    t.x = 100;
    t.y = 1500;
    t.glyphs = {{0, 400}};
    // An SWF stream is read in order, so each character is defined before it is placed: shape 1
    // first, then text 2.
    Bytes b = pageFile(pageStream(concat({defineShape(1, 1, {Fill::solid({255, 0, 0})}, {}, s), placeObject2(1, 1),
                                          defineText(1, 2, Mat{}, {t}), placeObject2(2, 2)})));
    return std::string(b.begin(), b.end());
}

// The index states the byte length of both other files, so the caller must pass the sizes of what
// it will really write. A 300-byte header gives size="300" on the subdoc element.
std::string indexFor(size_t headerSize, size_t pageSize) {
    return "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"" +
           std::to_string(headerSize) + "\" pn=\"1\" >\n\t\t<page\n\t\t\tp=\"1\"\n \t\t\tw=\"100\"\n \t\t\th=\"100\"\n \t\t\tl=\"" +
           std::to_string(pageSize) + "\"\n \t\t\tdir=\"1/1.ebt\"\n\t\t/>\n\t</subdoc>\n</doc>";
}

void openAndRender(fz_context* ctx, const std::string& path) {
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    // All four pointers are assigned inside the try block and read after a possible longjmp, so
    // each one needs fz_var to keep its value.
    fz_var(doc);
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path.c_str());
        if (doc && fz_count_pages(ctx, doc) > 0) {
            page = fz_load_page(ctx, doc, 0);
            // The pixmap has a fixed size, so an index that claims an enormous page cannot enlarge
            // this allocation. Half scale fits the 100 by 100 page of the valid index exactly into
            // 50 by 50.
            pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 50, 50, nullptr, 0);
            dev = fz_new_draw_device(ctx, fz_scale(0.5f, 0.5f), pix);
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
            fz_close_device(ctx, dev);
        }
    }
    fz_always(ctx) {
        // These run on success and after an error alike. Whatever was not reached is still null,
        // which the drop functions accept.
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pages::startMuPDF();
    fz_context* ctx = pages::mupdfContext();
    // The size test must come before data[0] is read further down, since an empty input has no
    // selector byte.
    if (!ctx || size < 1)
        return 0;
    // Broken input makes MuPDF report a great deal. Empty callbacks keep those messages out of the
    // fuzzer's output.
    fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
    if (g_dir.empty()) {
        char name[] = "/tmp/fuzz-ybs-XXXXXX";
        if (!mkdtemp(name))
            return 0;
        // Set only after mkdtemp succeeds, so a failed attempt leaves it empty and the next input
        // tries again. The subfolder "1" is the one that the index paths name.
        g_dir = name;
        mkdir((g_dir + "/1").c_str(), 0700);
    }
    std::string header = validHeader(), page = validPage();
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    int which = data[0] % 3;
    if (which == 1)
        header = input;
    if (which == 2)
        page = input;
    // Built after the replacement above, so a substituted header or page is listed with its own
    // length. The reader then meets the damaged content rather than a plain size mismatch.
    std::string index = which == 0 ? input : indexFor(header.size(), page.size());
    writeBytes(g_dir + "/doc.ybs", index.data(), index.size());
    writeBytes(g_dir + "/1/h.ebt", header.data(), header.size());
    writeBytes(g_dir + "/1/1.ebt", page.data(), page.size());
    openAndRender(ctx, g_dir + "/doc.ybs");
    return 0;
}
