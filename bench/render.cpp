// bench_render <file.pdf> <page from 1> <times>: renders one page the way
// the page views do (page contents and annotations as two display lists,
// drawn into an RGBA pixmap at 144 dpi) and writes it as PAM to /dev/null.
#include "engine/pages/mupdf_context.h"

#include <cstdio>
#include <cstdlib>

// Opens the document once, then repeats the whole path for one page: load it, record contents and
// annotations into two display lists, replay both into a pixmap and write that out. Nothing is
// kept between rounds except the document and the output, so each round pays for loading and
// recording again. A MuPDF error jumps out of the fz_try block to the shared clean-up, and the
// exit status becomes 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_render <file> <page> <times>\n");
        return 2;
    }
    pages::startMuPDF();
    fz_context* ctx = pages::mupdfContext();
    if (!ctx)
        return 1;
    // MuPDF counts pages from 0, so page 3 on the command line becomes 2.
    const int pageNumber = std::atoi(argv[2]) - 1;
    const int times = std::atoi(argv[3]);
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_display_list* contents = nullptr;
    fz_display_list* annots = nullptr;
    fz_device* dev = nullptr;
    fz_pixmap* pix = nullptr;
    fz_output* out = nullptr;
    int rc = 0;
    // fz_try is built on setjmp. Without fz_var, the values these locals were given inside the
    // block could be lost after an error jump, and the clean-up would drop the wrong pointers.
    fz_var(doc);
    fz_var(page);
    fz_var(contents);
    fz_var(annots);
    fz_var(dev);
    fz_var(pix);
    fz_var(out);
    fz_try(ctx) {
        doc = fz_open_document(ctx, argv[1]);
        out = fz_new_output_with_path(ctx, "/dev/null", 0);
        const fz_matrix ctm = fz_scale(2, 2);  // 144 dpi
        for (int t = 0; t < times; ++t) {
            page = fz_load_page(ctx, doc, pageNumber);
            const fz_rect bounds = fz_bound_page(ctx, page);
            contents = fz_new_display_list(ctx, bounds);
            dev = fz_new_list_device(ctx, contents);
            fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
            // Closing flushes the device and may throw, so it comes before the drop and inside the
            // try block.
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            // Cleared after each drop so that fz_always does not release the same object twice;
            // the drop functions accept null.
            dev = nullptr;
            annots = fz_new_display_list(ctx, bounds);
            dev = fz_new_list_device(ctx, annots);
            fz_run_page_annots(ctx, page, dev, fz_identity, nullptr);
            // Form fields go into the annotation list, after the annotations, and are therefore
            // drawn over them.
            fz_run_page_widgets(ctx, page, dev, fz_identity, nullptr);
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            dev = nullptr;
            // A page of 612 x 792 points gives 1224 x 1584 pixels. The last argument adds the
            // alpha channel.
            pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), fz_round_rect(fz_transform_rect(bounds, ctm)), nullptr, 1);
            // Sets all channels to 255, an opaque white sheet; a new pixmap's samples are not
            // initialised.
            fz_clear_pixmap_with_value(ctx, pix, 255);
            dev = fz_new_draw_device(ctx, ctm, pix);
            // The lists were recorded at identity and the draw device applies the scale, so it
            // must not be passed here again. Contents go first, leaving annotations on top.
            fz_run_display_list(ctx, contents, dev, fz_identity, fz_infinite_rect, nullptr);
            fz_run_display_list(ctx, annots, dev, fz_identity, fz_infinite_rect, nullptr);
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            dev = nullptr;
            fz_write_pixmap_as_pam(ctx, out, pix);
            fz_drop_pixmap(ctx, pix);
            pix = nullptr;
            fz_drop_display_list(ctx, contents);
            contents = nullptr;
            fz_drop_display_list(ctx, annots);
            annots = nullptr;
            fz_drop_page(ctx, page);
            page = nullptr;
        }
        // Writes out what is still buffered and can fail, so it must run while errors are still
        // caught; dropping alone does not do this.
        fz_close_output(ctx, out);
    }
    // Runs after success and failure alike. After a full run only the output and document are left
    // to release; after an error, whatever the broken round still held.
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_display_list(ctx, contents);
        fz_drop_display_list(ctx, annots);
        fz_drop_page(ctx, page);
        fz_drop_output(ctx, out);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "bench_render: %s\n", fz_caught_message(ctx));
        rc = 1;
    }
    return rc;
}
