#pragma once
// Documents and helpers for the page-view tests: small PDFs made here with
// MuPDF's writer (each test writes what it needs into a temp folder), and a
// test-only document handler whose pages have given sizes, count how often
// they are run and fail to load on demand.

#include "engine/pages/mupdf_context.h"
#include "platform/main_queue.h"

#include <QImage>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace page_test {

struct TestPdfPage {
    float width = 612;
    float height = 792;
    std::string content;  // content stream; font /F1 is Helvetica
    // Highlight annotations (page space, y down): x0 y0 x1 y1 each.
    std::vector<fz_rect> highlights;
};

// Writes a PDF with its own context, so the shared one is never touched.
inline bool writeTestPdf(const std::string& path, const std::vector<TestPdfPage>& pages) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return false;
    pdf_document* doc = nullptr;
    fz_font* font = nullptr;
    pdf_obj* fontRef = nullptr;
    int ok = 1;
    fz_var(doc);
    fz_var(font);
    fz_var(fontRef);
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        font = fz_new_base14_font(ctx, "Helvetica");
        fontRef = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
        // Text is read back as written, a tab included: the Latin encoding
        // names no character for byte 9.
        static const char toUnicode[] =
            "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
            "/CMapName /ReaderTest def 1 begincodespacerange <00> <FF> endcodespacerange\n"
            "1 beginbfchar <09> <0009> endbfchar\n"
            "1 beginbfrange <20> <7E> <0020> endbfrange\n"
            "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        fz_buffer* cmap = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(toUnicode),
                                                         sizeof toUnicode - 1);
        pdf_obj* cmapRef = pdf_add_stream(ctx, doc, cmap, nullptr, 0);
        pdf_dict_put_drop(ctx, fontRef, PDF_NAME(ToUnicode), cmapRef);
        fz_drop_buffer(ctx, cmap);
        for (const auto& p : pages) {
            pdf_obj* resources = pdf_new_dict(ctx, doc, 1);
            pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
            pdf_dict_puts(ctx, fonts, "F1", fontRef);
            fz_buffer* contents = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(p.content.data()), p.content.size());
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, p.width, p.height), 0, resources, contents);
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            fz_drop_buffer(ctx, contents);
            pdf_drop_obj(ctx, resources);
        }
        for (int i = 0; i < int(pages.size()); ++i) {
            if (pages[i].highlights.empty())
                continue;
            pdf_page* page = pdf_load_page(ctx, doc, i);
            for (const fz_rect& r : pages[i].highlights) {
                pdf_annot* annot = pdf_create_annot(ctx, page, PDF_ANNOT_HIGHLIGHT);
                const float yellow[3] = {1, 1, 0};
                pdf_set_annot_color(ctx, annot, 3, yellow);
                pdf_add_annot_quad_point(ctx, annot, fz_quad_from_rect(r));
                pdf_update_annot(ctx, annot);
                pdf_drop_annot(ctx, annot);
            }
            fz_drop_page(ctx, &page->super);
        }
        pdf_write_options options = pdf_default_write_options;
        pdf_save_document(ctx, doc, path.c_str(), &options);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, fontRef);
        fz_drop_font(ctx, font);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        ok = 0;
    }
    fz_drop_context(ctx);
    return ok != 0;
}

// A text run at (x, y) in PDF space (y up from the bottom).
inline std::string pdfText(float x, float y, float size, const std::string& text) {
    char head[96];
    std::snprintf(head, sizeof head, "BT /F1 %.2f Tf %.2f %.2f Td (", size, x, y);
    return head + text + ") Tj ET\n";
}

// A filled rectangle in page space (y down) on a page of height h.
inline std::string pdfBox(float h, float x, float y, float w, float bh, const char* rgb) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s rg %.2f %.2f %.2f %.2f re f\n", rgb, x, h - y - bh, w, bh);
    return buf;
}

// --- The counting handler ------------------------------------------------
// A ".testpages" file lists one page a line: "width height", optionally
// followed by "fail" for a page that cannot be loaded. Every page paints a
// grey box over its whole area.

inline std::atomic<int> g_contentRuns{0};
inline std::atomic<int> g_pageLoads{0};
inline std::atomic<bool> g_failAllLoads{false};

struct TestPageSpec {
    float width = 0;
    float height = 0;
    bool fail = false;
};

struct TestDocument {
    fz_document super;
    int count;
    TestPageSpec specs[64];
};

struct TestPage {
    fz_page super;
    float width;
    float height;
};

inline fz_rect testBoundPage(fz_context*, fz_page* page) {
    auto* p = reinterpret_cast<TestPage*>(page);
    return fz_make_rect(0, 0, p->width, p->height);
}

inline void testRunContents(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm, fz_cookie*) {
    g_contentRuns.fetch_add(1);
    auto* p = reinterpret_cast<TestPage*>(page);
    fz_path* path = fz_new_path(ctx);
    fz_try(ctx) {
        fz_rectto(ctx, path, 0, 0, p->width, p->height);
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        fz_fill_path(ctx, dev, path, 0, ctm, fz_device_rgb(ctx), grey, 1, fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

inline int testCountPages(fz_context*, fz_document* doc, int) {
    return reinterpret_cast<TestDocument*>(doc)->count;
}

inline fz_page* testLoadPage(fz_context* ctx, fz_document* doc, int, int number) {
    auto* d = reinterpret_cast<TestDocument*>(doc);
    g_pageLoads.fetch_add(1);
    if (number < 0 || number >= d->count || d->specs[number].fail || g_failAllLoads.load())
        fz_throw(ctx, FZ_ERROR_GENERIC, "test page %d fails to load", number);
    TestPage* page = fz_new_derived_page(ctx, TestPage, doc);
    page->super.bound_page = testBoundPage;
    page->super.run_page_contents = testRunContents;
    page->width = d->specs[number].width;
    page->height = d->specs[number].height;
    return &page->super;
}

inline fz_document* testOpen(fz_context* ctx, const char* filename) {
    std::FILE* f = std::fopen(filename, "r");
    if (!f)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open %s", filename);
    TestPageSpec specs[64];
    int count = 0;
    char line[128];
    while (count < 64 && std::fgets(line, sizeof line, f)) {
        char word[16] = {0};
        float w = 0, h = 0;
        const int n = std::sscanf(line, "%f %f %15s", &w, &h, word);
        if (n < 2)
            continue;
        specs[count].width = w;
        specs[count].height = h;
        specs[count].fail = n == 3 && std::string(word) == "fail";
        ++count;
    }
    std::fclose(f);
    TestDocument* doc = fz_new_derived_document(ctx, TestDocument);
    doc->super.count_pages = testCountPages;
    doc->super.load_page = testLoadPage;
    doc->count = count;
    for (int i = 0; i < count; ++i)
        doc->specs[i] = specs[i];
    return &doc->super;
}

inline int testRecognize(fz_context*, const char* magic) {
    const std::string name = magic ? magic : "";
    const std::string ext = ".testpages";
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 ? 100 : 0;
}

inline const char* g_testExtensions[] = {"testpages", nullptr};
inline const char* g_testMimetypes[] = {nullptr};
inline fz_document_handler g_testHandler = {testRecognize, testOpen, nullptr, g_testExtensions, g_testMimetypes,
                                             nullptr, nullptr};

// Takes the tenth handler slot of the shared context, once.
inline void registerTestHandler() {
    fz_context* ctx = pages::mupdfContext();
    fz_try(ctx) {
        fz_register_document_handler(ctx, &g_testHandler);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "test handler not registered: %s\n", fz_caught_message(ctx));
    }
}

inline void writeTestPages(const std::string& path, const std::string& lines) {
    std::ofstream(path) << lines;
}

// Lets every queued MuPDF task and its hand-overs to the main queue run.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        if (auto* q = pages::mupdfQueue())
            q->sync([] {});
        platform::drainMainQueue();
    }
}

// The colour of pixel (x, y) of an image, as 0xRRGGBB.
inline unsigned rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

}  // namespace page_test
