// Makes the documents the tests, benchmarks and the README's sample use:
//   make_fixtures <fixture folder> <sample folder>
// Everything is generated here so the repository carries no binary samples.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The one MuPDF context that the helpers below work through. main creates it before makeAll runs
// and drops it last. A MuPDF call that fails jumps straight to the fz_catch in main, which is why
// the helpers do not test the results of those calls.
fz_context* ctx = nullptr;

// Sizes are in points, 72 to the inch, so the default page is 8.5 by 11 inches. Pages are often
// built with positional braces, so the order width, height, content must stay.
struct PdfPage {
    float width = 612;
    float height = 792;
    std::string content;  // content stream using font /F1
};

// Builds the document in memory, appends the pages in vector order, then saves it in one go. Each
// object made here is dropped here too: the document keeps its own references to what it uses.
void writePdf(const std::string& path, const std::vector<PdfPage>& pages, bool encrypt = false) {
    pdf_document* doc = pdf_create_document(ctx);
    fz_font* font = fz_new_base14_font(ctx, "Helvetica");
    // Added once and shared by reference, so even the 1000-page file holds a single font object.
    pdf_obj* fontRef = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
    for (const auto& p : pages) {
        pdf_obj* resources = pdf_new_dict(ctx, doc, 1);
        // The returned dictionary belongs to resources and is borrowed here, so it is not dropped
        // separately.
        pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
        // This key must match the /F1 that textLine writes, or the page's text has no font to draw
        // with.
        pdf_dict_puts(ctx, fonts, "F1", fontRef);
        fz_buffer* contents = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(p.content.data()), p.content.size());
        // This only creates the page object, with rotation 0. It joins the page tree, and so the
        // document's page count, in the insert call that follows, where -1 means after the last
        // page.
        pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, p.width, p.height), 0, resources, contents);
        pdf_insert_page(ctx, doc, -1, page);
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    if (encrypt) {
        options.do_encrypt = PDF_ENCRYPT_AES_128;
        std::strcpy(options.opwd_utf8, "owner");
        options.upwd_utf8[0] = 0;  // opens without a password
        // Sets every permission bit, so the encrypted file denies no operation.
        options.permissions = ~0;
    }
    pdf_save_document(ctx, doc, path.c_str(), &options);
    pdf_drop_obj(ctx, fontRef);
    fz_drop_font(ctx, font);
    pdf_drop_document(ctx, doc);
}

// Gives one complete text object, with x and y as the baseline start measured from the page's
// lower left corner. For example (72, 700, 14, "Hi") gives "BT /F1 14.0 Tf 72.0 700.0 Td (Hi) Tj
// ET". The text goes between the parentheses unescaped, so callers must not pass backslashes or
// unbalanced parentheses. Only the numeric head goes through the fixed buffer, so the text may be
// any length.
std::string textLine(float x, float y, float size, const std::string& text) {
    char head[96];
    std::snprintf(head, sizeof head, "BT /F1 %.1f Tf %.1f %.1f Td (", size, x, y);
    return head + text + ") Tj ET\n";
}

PdfPage samplePage(int number, int total) {
    PdfPage page;
    std::string& c = page.content;
    // Fills a bar from y 732 to 792, the top edge of the default page height. The fill colour
    // stays in force across text objects, so it is set to white for the title on the bar and to
    // black for what follows.
    c += "0.16 0.38 0.71 rg 0 732 612 60 re f\n";
    c += "1 1 1 rg\n" + textLine(56, 752, 24, "Nuvex Reader");
    c += "0 0 0 rg\n";
    c += textLine(56, 690, 16, "Sample document, page " + std::to_string(number) + " of " + std::to_string(total));
    const char* lines[] = {
        "This document ships with the reader so that it has something to show.",
        "Scroll, zoom, search for a word, select text and add annotations.",
        "Every page carries the same paragraph, so search finds a hit on each.",
        "The quick brown fox jumps over the lazy dog.",
    };
    // Six rounds of four lines, 18 points apart, put the baselines from 650 down to 650 - 23 * 18
    // = 236, which leaves the bottom of the page to the curve and the rectangle.
    float y = 650;
    for (int rep = 0; rep < 6; ++rep)
        for (const char* line : lines) {
            c += textLine(56, y, 12, line);
            y -= 18;
        }
    // RG and S set the colour and stroke the curve; the rectangle below uses rg and f, the fill
    // pair.
    c += "0.85 0.33 0.1 RG 3 w 56 160 m 200 60 340 260 556 160 c S\n";
    c += "0.2 0.6 0.3 rg 420 40 136 80 re f\n";
    return page;
}

// Writes the entries in the order given. That order matters for EPUB, where "mimetype" has to be
// the first entry, so the caller passes a vector and not a sorted map.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    fz_zip_writer* zip = fz_new_zip_writer(ctx, path.c_str());
    for (const auto& [name, data] : entries) {
        fz_buffer* buf = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        // EPUB readers want "mimetype" stored, not deflated.
        fz_write_zip_entry(ctx, zip, name.c_str(), buf, name != "mimetype");
        fz_drop_buffer(ctx, buf);
    }
    // Closing writes the archive's central directory; dropping only frees the writer. Without this
    // call the file would not be a readable zip.
    fz_close_zip_writer(ctx, zip);
    fz_drop_zip_writer(ctx, zip);
}

// Makes a w by h colour gradient and returns it as encoded PNG bytes. Both sides must be above
// zero.
std::string pngBytes(int w, int h) {
    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 0);
    unsigned char* s = fz_pixmap_samples(ctx, pix);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel with no row padding: the pixmap is RGB without alpha, and a
            // pixmap allocated this way has rows of exactly w * 3 bytes.
            unsigned char* p = s + (y * w + x) * 3;
            // Red grows from left to right and green from top to bottom. Dividing by w keeps the
            // value below 255: at width 64 the last column gets 63 * 255 / 64 = 251.
            p[0] = static_cast<unsigned char>(x * 255 / w);
            p[1] = static_cast<unsigned char>(y * 255 / h);
            p[2] = 160;
        }
    fz_buffer* buf = fz_new_buffer_from_pixmap_as_png(ctx, pix, fz_default_color_params);
    unsigned char* data = nullptr;
    // data points into the buffer's own storage, so the bytes are copied into the string before
    // the buffer is dropped.
    size_t len = fz_buffer_storage(ctx, buf, &data);
    std::string bytes(reinterpret_cast<char*>(data), len);
    fz_drop_buffer(ctx, buf);
    fz_drop_pixmap(ctx, pix);
    return bytes;
}

// Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. A file that
// cannot be opened is raised as a MuPDF error, so this must run inside an fz_try.
void writeFile(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write %s", path.c_str());
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Writes every document under fixed names into two folders that must already exist. It must be
// called inside an fz_try, since any step may throw through the context.
void makeAll(const std::string& dir, const std::string& samples) {
    // The bundled sample.
    {
        std::vector<PdfPage> pages;
        for (int i = 1; i <= 3; ++i)
            pages.push_back(samplePage(i, 3));
        writePdf(samples + "/sample.pdf", pages);
    }
    // plain.pdf: one page, a few words.
    writePdf(dir + "/plain.pdf", {PdfPage{612, 792, textLine(72, 700, 14, "Hello plain world")}});
    // two-lines.pdf: one page, two lines of text right under each other.
    writePdf(dir + "/two-lines.pdf", {PdfPage{612, 792, textLine(72, 700, 14, "First line of the page") +
                                                            textLine(72, 680, 14, "Second line of the page")}});
    writePdf(dir + "/encrypted.pdf", {PdfPage{612, 792, textLine(72, 700, 14, "Secret but readable")}}, true);
    {
        // Each page names its own number, so a test can tell from the text which page it got.
        std::vector<PdfPage> pages;
        for (int i = 1; i <= 3; ++i)
            pages.push_back(PdfPage{612, 792, textLine(72, 700, 14, "Page " + std::to_string(i) + " of three")});
        writePdf(dir + "/three-pages.pdf", pages);
    }
    {
        // 600 occurrences of "hit" on one page: 30 lines of 20.
        std::string c;
        // Baselines run from 770 down to 770 - 29 * 24 = 74, so all 30 lines stay on the page. The
        // space after each word keeps neighbours apart.
        for (int line = 0; line < 30; ++line) {
            std::string text;
            for (int i = 0; i < 20; ++i)
                text += "hit ";
            c += textLine(20, 770 - line * 24.0f, 10, text);
        }
        writePdf(dir + "/600-hits.pdf", {PdfPage{612, 792, c}});
    }
    // A filled square and no text operator, so there is nothing to extract or find.
    writePdf(dir + "/textless.pdf", {PdfPage{612, 792, "0 0 1 rg 100 100 300 300 re f\n"}});
    {
        std::vector<PdfPage> pages;
        for (int i = 1; i <= 1000; ++i)
            pages.push_back(PdfPage{595, 842, textLine(72, 760, 12, "Page " + std::to_string(i))});
        writePdf(dir + "/1000-pages.pdf", pages);
    }
    {
        // heavy.pdf: dense vector art and text, for render timing.
        std::vector<PdfPage> pages;
        for (int p = 0; p < 4; ++p) {
            std::string c;
            for (int i = 0; i < 3000; ++i) {
                // Positions come from remainders, not random numbers, so each run draws the same
                // curves. With p = 1 and i = 1, x is (37 + 11) % 560 + 20 = 68 and y is 53 + 20 =
                // 73. The p * 11 term shifts the pattern from page to page.
                float x = float((i * 37 + p * 11) % 560) + 20, y = float((i * 53) % 740) + 20;
                char buf[200];
                std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f RG 0.6 w %.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c S\n",
                              (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, x, y, x + 30, y + 40, x - 20,
                              y + 15, x + 10, y - 25);
                c += buf;
            }
            c += "0 0 0 rg\n";
            // 80 lines at 9.5 points run from 780 down to 29.5, over the curves already drawn.
            for (int line = 0; line < 80; ++line)
                c += textLine(24, 780 - line * 9.5f, 8, "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore");
            pages.push_back(PdfPage{612, 792, c});
        }
        writePdf(dir + "/heavy.pdf", pages);
    }
    // small.xps: one fixed page with a filled path.
    writeZip(dir + "/small.xps", {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/FixedDocSeq.fdseq\"/></Relationships>"},
        {"FixedDocSeq.fdseq",
         "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference Source=\"/Documents/1/FixedDoc.fdoc\"/></FixedDocumentSequence>"},
        {"Documents/1/FixedDoc.fdoc",
         "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"/Documents/1/Pages/1.fpage\"/></FixedDocument>"},
        {"Documents/1/Pages/1.fpage",
         "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">"
         "<Path Data=\"M 100,100 L 400,100 L 400,300 L 100,300 Z\" Fill=\"#FF3366CC\"/></FixedPage>"},
    });
    // Kept in a variable because the same bytes serve as small.png and as the comic archive's
    // first page. The second page has another size, 32 by 32.
    const std::string png = pngBytes(64, 48);
    writeFile(dir + "/small.png", png);
    writeZip(dir + "/small.cbz", {{"page1.png", png}, {"page2.png", pngBytes(32, 32)}});
    writeFile(dir + "/small.html", "<html><body><h1>Small HTML</h1><p>One paragraph of hypertext.</p></body></html>");
    writeFile(dir + "/small.xml",
              "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>XML read as XHTML</p></body></html>");
    // The parts find each other by name: container.xml points to OEBPS/content.opf, whose manifest
    // gives ch1.xhtml, relative to its own folder, the id c1 that the spine lists. Renaming one
    // means changing the others.
    writeZip(dir + "/small.epub", {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Small</dc:title><dc:identifier id=\"id\">x</dc:identifier></metadata>"
         "<manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"c1\"/></spine></package>"},
        {"OEBPS/ch1.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>Chapter one</h1><p>Some text.</p></body></html>"},
    });
    writeFile(dir + "/notes.txt", "not a document\n");
    // Stops inside the first object, with no closing brackets, cross-reference table or trailer.
    writeFile(dir + "/truncated.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
}

}  // namespace

// Exit codes: 2 for wrong arguments, 1 when the context or a document cannot be made, 0 when all
// are written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fixtures <fixture folder> <sample folder>\n");
        return 2;
    }
    // Also makes missing parents and accepts a folder that exists. It has to come first because
    // opening a file for writing does not create its folder.
    std::filesystem::create_directories(argv[1]);
    std::filesystem::create_directories(argv[2]);
    // No lock functions are passed, so this context is for one thread only. Failure shows as null
    // and needs a plain test, since fz_try itself needs a context.
    ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return 1;
    // Assigned only in fz_catch, after any jump, so its value is not at risk the way a local
    // changed inside fz_try would be.
    int rc = 0;
    fz_try(ctx) {
        makeAll(argv[1], argv[2]);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "make_fixtures: %s\n", fz_caught_message(ctx));
        rc = 1;
    }
    fz_drop_context(ctx);
    return rc;
}
