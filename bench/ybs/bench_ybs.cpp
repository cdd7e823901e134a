// bench_ybs: ybs page drawing, timed by bench/ybs/run.
//
//   bench_ybs fixture <dir>               writes a cache folder of pages with
//                                         text, shapes, gradients and bitmaps,
//                                         and <dir>/same.pdf with those pages
//   bench_ybs run <doc.ybs> <times>       parses and draws every page <times>
//                                         times into one pixmap (144 dpi)
//   bench_ybs replay <doc.ybs> <times>    records each page's display list
//                                         once, then replays it <times> times
//                                         into the same pixmap
#include "engine/pages/mupdf_context.h"
#include "tests/engine/ybs/ybs_folder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace ybs_fixtures;

namespace {

// Sizes the page array and bounds the loop in writeFixture, so it must change together with the
// list of pages there.
constexpr int kPages = 4;

// Makes 40 lines of 60 glyphs each. Every line is a text definition of its own, and ids start at
// 1.
Bytes textPage() {
    Bytes tags;
    uint16_t id = 1;
    for (int line = 0; line < 40; ++line, ++id) {
        TextRecord r;
        r.fontId = 1;
        r.height = 240;
        r.color = Color{0, 0, 0};
        r.x = 400;
        // The last line lands at 600 + 39 * 360 = 14640, which still fits int16_t. Many more lines
        // would overflow the cast.
        r.y = static_cast<int16_t>(600 + line * 360);
        for (int i = 0; i < 60; ++i)
            r.glyphs.push_back({static_cast<uint32_t>((line + i) % 3), 180});
        // The new tags go after the earlier ones, so each definition comes before the placement
        // that uses its id.
        tags = concat({tags, defineText(1, id, Mat{}, {r}), placeObject2(id, id)});
    }
    return tags;
}

// Draws a grid of 20 rows by 12 columns, 240 small shapes with ids 1 to 240, filled either plainly
// or with gradients.
Bytes shapePage(bool gradients) {
    Bytes tags;
    uint16_t id = 1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 12; ++x, ++id) {
            ShapeBuilder s;
            // Cells are 950 wide and 800 high. A shape's curved right edge reaches at most x0 +
            // 850 and its bottom y0 + 600, so neighbours don't overlap.
            int32_t x0 = 200 + x * 950, y0 = 200 + y * 800;
            s.styles(-1, 1, 1).moveTo(x0, y0).lineTo(x0 + 800, y0).curveTo(x0 + 900, y0 + 300, x0 + 800, y0 + 600);
            s.lineTo(x0, y0 + 600).lineTo(x0, y0);
            // The largest values are 11 * 20 = 220 and 19 * 12 = 228, so neither cast wraps. Alpha
            // 200 makes the fill partly transparent, so drawing has to blend.
            Color c{static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 12), 128, 200};
            // Odd ids get a linear gradient and even ones a radial one. With 12 shapes to a row
            // every row starts on an odd id, so the two kinds form alternating columns. The matrix
            // puts each gradient at the middle of its 800 by 600 box.
            Fill f = gradients ? (id % 2 ? Fill::linear(Mat::scale(0.03, x0 + 400, y0 + 300), {{0, c}, {255, {0, 0, 255}}})
                                         : Fill::radial(Mat::scale(0.03, x0 + 400, y0 + 300), {{0, c}, {255, {255, 255, 0}}}))
                               : Fill::solid(c);
            tags = concat({tags, defineShape(3, id, {f}, {{30, {0, 0, 0}}}, s), placeObject2(id, id)});
        }
    return tags;
}

Bytes bitmapPage() {
    // One 256 by 256 image, stored row by row, is shared by all six bitmaps. Red follows x, green
    // follows y and blue is their XOR.
    std::vector<Color> px(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            px[y * 256 + x] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255};
    Bytes tags;
    uint16_t id = 1;
    // Each turn uses two ids, one for the bitmap and the next for the shape that shows it: 1 and
    // 2, then 3 and 4, up to 11 and 12.
    for (int i = 0; i < 6; ++i, id += 2) {
        // Two columns by three rows: i = 3 gives x0 = 6100 and y0 = 5500.
        int32_t x0 = 300 + (i % 2) * 5800, y0 = 300 + (i / 2) * 5200;
        // The same test picks column and coding, so the left column is JPEG and the right one
        // lossless, and both decoders get equal work.
        Bytes bitmap = i % 2 ? defineLossless32(2, id, 256, 256, px) : defineJpeg2(id, jpegEncode(256, 256, px, 85));
        ShapeBuilder s;
        s.styles(-1, 1, -1).rect(x0, y0, x0 + 5120, y0 + 5120);
        // The factor 20 stretches 256 pixels over 256 * 20 = 5120 units, exactly the side of the
        // rectangle. Changing one size without the other would break the fit.
        tags = concat({tags, bitmap, defineShape(3, id + 1, {Fill::bitmap(id, Mat{20, 0, 0, 20, x0, y0})}, {}, s),
                       placeObject2(id + 1, id + 1)});
    }
    return tags;
}

// The order of the glyphs matters: textPage refers to them by the indexes 0, 1 and 2, not by their
// codes.
Bytes fontTags() {
    GlyphSpec a, b, o;
    // Each outline ends at the point where it began, here (100, 0), so the filled area is closed.
    a.outline.styles(-1, 1, -1).moveTo(100, 0).lineTo(450, -700).lineTo(800, 0).lineTo(650, 0).lineTo(450, -450);
    a.outline.lineTo(250, 0).lineTo(100, 0);
    a.code = 'a';
    a.advance = 900;
    b.outline.styles(-1, 1, -1).rect(100, -700, 700, 0).rect(250, -550, 550, -150);
    b.code = 'b';
    b.advance = 800;
    o.outline.styles(-1, 1, -1).moveTo(450, -700).curveTo(800, -700, 800, -350).curveTo(800, 0, 450, 0);
    o.outline.curveTo(100, 0, 100, -350).curveTo(100, -700, 450, -700);
    o.code = 'o';
    o.advance = 900;
    return defineFont2(48, 1, {a, b, o});
}

// Writes the folder first, then opens its index through MuPDF to make the PDF, so both hold the
// same pages. The index path is printed even if the PDF step fails; only the return value tells.
int writeFixture(const std::string& dir) {
    YbsFolder folder(dir);
    folder.addGroup("1", headerFile(fontTags(), 0, 12000, 0, 16000));
    const Bytes pages[kPages] = {textPage(), shapePage(false), shapePage(true), bitmapPage()};
    for (int i = 0; i < kPages; ++i)
        folder.addPage("1", i + 1, 600, 800, pageFile(pageStream(pages[i])));
    std::string index = folder.write();

    // The same pages through MuPDF's PDF writer, for mutool to draw.
    fz_context* ctx = pages::mupdfContext();
    fz_document* doc = nullptr;
    fz_document_writer* writer = nullptr;
    fz_page* page = nullptr;
    int rc = 0;
    std::string pdf = dir + "/same.pdf";
    // fz_try is built on setjmp, so locals changed inside it could hold stale values after an
    // error. fz_var keeps them valid for the always and catch blocks.
    fz_var(rc);
    fz_var(doc);
    fz_var(writer);
    fz_var(page);
    fz_try(ctx) {
        doc = fz_open_document(ctx, index.c_str());
        writer = fz_new_pdf_writer(ctx, pdf.c_str(), "");
        for (int i = 0; i < fz_count_pages(ctx, doc); ++i) {
            page = fz_load_page(ctx, doc, i);
            // The device belongs to the writer and is good until fz_end_page, so it isn't dropped
            // here.
            fz_device* dev = fz_begin_page(ctx, writer, fz_bound_page(ctx, page));
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
            fz_end_page(ctx, writer);
            fz_drop_page(ctx, page);
            // Cleared after the drop, so that an error on a later page doesn't make fz_always drop
            // this one twice.
            page = nullptr;
        }
        // Closing writes out the end of the PDF and can throw, so it stays inside the try.
        // Dropping alone would only free the writer.
        fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx) {
        // These drops accept null, so they also serve when opening or loading failed partway.
        fz_drop_page(ctx, page);
        fz_drop_document_writer(ctx, writer);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "bench_ybs: %s\n", fz_caught_message(ctx));
        rc = 1;
    }
    std::printf("%s\n", index.c_str());
    return rc;
}

// Draws every page `times` times at 144 dpi, parsing each time (run) or
// replaying a list recorded once (replay).
int draw(const char* path, int times, bool replay) {
    fz_context* ctx = pages::mupdfContext();
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    int rc = 0;
    fz_var(rc);
    fz_var(doc);
    fz_var(page);
    fz_var(list);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path);
        // Page units are 1/72 inch, so a factor of 2 gives 144 dpi: a 600 by 800 page becomes 1200
        // by 1600 pixels.
        const fz_matrix ctm = fz_scale(2, 2);
        for (int n = 0; n < fz_count_pages(ctx, doc); ++n) {
            page = fz_load_page(ctx, doc, n);
            fz_rect bounds = fz_bound_page(ctx, page);
            // Made once per page and reused for every pass, so the repeated loop doesn't allocate
            // it again.
            pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), fz_round_rect(fz_transform_rect(bounds, ctm)), nullptr, 1);
            if (replay) {
                // The list is recorded without the scale. The draw device applies ctm, which is
                // why both kinds of drawing below pass the identity matrix; passing ctm there too
                // would scale twice.
                list = fz_new_display_list_from_page(ctx, page);
            }
            for (int t = 0; t < times; ++t) {
                // Wipes the last pass to white; otherwise transparent fills would pile up and each
                // pass would blend over a different background.
                fz_clear_pixmap_with_value(ctx, pix, 255);
                dev = fz_new_draw_device(ctx, ctm, pix);
                if (replay)
                    fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
                else
                    fz_run_page(ctx, page, dev, fz_identity, nullptr);
                // Closing finishes pending drawing and may throw. dev is still set then, so
                // fz_always drops it.
                fz_close_device(ctx, dev);
                fz_drop_device(ctx, dev);
                dev = nullptr;
            }
            // The list is null in run mode, where this does nothing.
            fz_drop_display_list(ctx, list);
            list = nullptr;
            fz_drop_pixmap(ctx, pix);
            pix = nullptr;
            fz_drop_page(ctx, page);
            page = nullptr;
        }
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_display_list(ctx, list);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "bench_ybs: %s\n", fz_caught_message(ctx));
        rc = 1;
    }
    return rc;
}

}  // namespace

// MuPDF must be started before the context is asked for, and both jobs need that context.
int main(int argc, char** argv) {
    pages::startMuPDF();
    if (!pages::mupdfContext())
        return 1;
    if (argc == 3 && std::strcmp(argv[1], "fixture") == 0)
        return writeFixture(argv[2]);
    // The second letter tells the two words apart: 'e' in "replay", 'u' in "run". A count that
    // isn't a number reads as 0, which loads the pages but draws none.
    if (argc == 4 && (std::strcmp(argv[1], "run") == 0 || std::strcmp(argv[1], "replay") == 0))
        return draw(argv[2], std::atoi(argv[3]), argv[1][1] == 'e');
    std::fprintf(stderr, "usage: bench_ybs fixture <dir> | run <doc.ybs> <times> | replay <doc.ybs> <times>\n");
    return 2;
}
