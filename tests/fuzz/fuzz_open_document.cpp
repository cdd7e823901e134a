// Opens arbitrary bytes as a document of the kind the first byte picks, then
// counts pages and renders page 0 small, as the reader does on opening.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Stored inputs depend on this order: the first byte modulo nine picks the entry, so byte 10 opens
// as "xps" (10 % 9 = 1). Inserting or moving an entry changes the kind that existing inputs
// exercise.
const char* const kExtensions[] = {"pdf", "xps", "cbz", "png", "jpg", "tiff", "html", "xml", "epub"};

void renderFirstPage(fz_context* ctx, fz_document* doc) {
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    // MuPDF errors jump out of the try block with longjmp. fz_var keeps pointers assigned inside
    // it valid for the cleanup below.
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        if (fz_count_pages(ctx, doc) > 0) {
            page = fz_load_page(ctx, doc, 0);
            fz_rect bounds = fz_bound_page(ctx, page);
            float w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
            // The longer side becomes 64 pixels: a 612 by 792 page gets scale 64 / 792, about
            // 0.081, and a box about 50 by 64.
            float scale = (w > 0 && h > 0) ? 64.0f / (w > h ? w : h) : 1.0f;
            fz_matrix ctm = fz_scale(scale, scale);
            fz_irect box = fz_round_rect(fz_transform_rect(bounds, ctm));
            // Bounds without a positive width and height keep scale 1, so the box can still be
            // huge. This limit stops it before memory is allocated.
            if (box.x1 - box.x0 <= 256 && box.y1 - box.y0 <= 256) {
                pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
                dev = fz_new_draw_device(ctx, fz_identity, pix);
                fz_run_page(ctx, page, dev, ctm, nullptr);
                fz_close_device(ctx, dev);
            }
        }
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
    }
    // A document that MuPDF rejects is an ordinary result here, so the error ends at this point.
    fz_catch(ctx) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    pages::startMuPDF();
    const char* ext = kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    char path[] = "/tmp/fuzz-open-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    // mkstemp only reserves a unique name. The document goes into a second file that adds the
    // extension, which is why two files are removed at the end.
    close(fd);
    const std::string named = std::string(path) + "." + ext;
    if (FILE* f = std::fopen(named.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        if (auto doc = pages::MuDocRef::create(named))
            renderFirstPage(pages::mupdfContext(), doc->doc());
    }
    std::remove(named.c_str());
    std::remove(path);
    return 0;
}
