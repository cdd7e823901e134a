#include "engine/pages/page_words.h"

#include "engine/pages/mupdf_context.h"

#include <new>

namespace pages {
namespace {

// Shim: builds the structured text; plain locals only inside the try.
fz_stext_page* makeTextPage(fz_context* ctx, fz_page* page) {
    fz_stext_page* text = nullptr;
    fz_device* dev = nullptr;
    fz_var(text);
    fz_var(dev);
    fz_try(ctx) {
        // Whitespace kept as it is: otherwise tabs become spaces and split
        // words that selection treats as one.
        fz_stext_options options = {};
        options.flags = FZ_STEXT_PRESERVE_WHITESPACE;
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
        dev = fz_new_stext_device(ctx, text, &options);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx) {
        fz_drop_stext_page(ctx, text);
        text = nullptr;
    }
    return text;
}

}  // namespace

std::optional<WordLines> extractPageWords(fz_page* page) {
    fz_context* ctx = mupdfContext();
    if (!ctx || !page)
        return std::nullopt;
    fz_stext_page* text = makeTextPage(ctx, page);
    if (!text)
        return std::nullopt;
    // The walk below calls nothing in MuPDF that can throw, so C++ objects
    // are safe here; only our own allocation can fail.
    std::optional<WordLines> result;
    try {
        PageWordBuilder builder;
        for (fz_stext_block* block = text->first_block; block; block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
                for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                    const fz_rect r = fz_rect_from_quad(ch->quad);
                    builder.addChar(ch->c, WordRect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
                }
                builder.endLine();
            }
        }
        result = builder.take();
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    fz_drop_stext_page(ctx, text);
    return result;
}

}  // namespace pages
