// An SWF tag stream as a ybs page meets it: its font tags are converted
// through our TrueType writer into MuPDF fonts (as a group header's are),
// then the same bytes are run as the page's sprite into a small pixmap.
#include "engine/pages/mupdf_context.h"
#include "engine/ybs/ybs_internal.h"

#include <cstddef>
#include <cstdint>

namespace {

void drawPage(fz_context* ctx, const ybs::GroupHeader& group, const uint8_t* data, size_t size) {
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 64, 64, nullptr, 1);
        fz_clear_pixmap(ctx, pix);
        dev = fz_new_draw_device(ctx, fz_scale(0.25f, 0.25f), pix);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pix);
        return;
    }
    try {
        swf::MemorySource in(data, size);
        ybs::runPageStream(ctx, dev, in, &group, 0);
    } catch (const std::exception&) {
        // A broken page is reported, not fatal.
    }
    fz_try(ctx) {
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pages::startMuPDF();
    fz_context* ctx = pages::mupdfContext();
    if (!ctx)
        return 0;
    fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
    ybs::GroupHeader group;
    try {
        swf::MemorySource in(data, size);
        swf::Tag tag;
        while (swf::readTag(in, tag))
            if (tag.code == swf::kDefineFont || tag.code == swf::kDefineFont2 || tag.code == swf::kDefineFont3)
                ybs::addFont(ctx, group.fonts, tag);
    } catch (const std::exception&) {
    }
    drawPage(ctx, group, data, size);
    group.fonts.release(ctx);
    return 0;
}
