/*
 * Lends a pixmap's samples to a QImage and ties the pixmap's life to it: Qt calls
 * release_pixmap_data when the image data goes, and that moves the drop to the MuPDF queue unless
 * it is already running there.
 */
#include "engine/pages/pixmap_image.h"

#include "engine/pages/mupdf_context.h"

namespace pages {
namespace {

void dropPixmapNow(fz_pixmap* pixmap) {
    if (fz_context* ctx = mupdfContext())
        fz_drop_pixmap(ctx, pixmap);
}

void release_pixmap_data(void* info) {
    auto* pixmap = static_cast<fz_pixmap*>(info);
    auto* queue = mupdfQueue();
    if (queue && !queue->isCurrent())
        queue->async([pixmap] { dropPixmapNow(pixmap); });
    else
        dropPixmapNow(pixmap);
}

}  // namespace

QImage image_from_pixmap(fz_pixmap* pixmap) {
    fz_context* ctx = mupdfContext();
    if (!pixmap || !ctx)
        return {};
    const int w = fz_pixmap_width(ctx, pixmap);
    const int h = fz_pixmap_height(ctx, pixmap);
    const int n = fz_pixmap_components(ctx, pixmap);
    const auto stride = static_cast<qsizetype>(fz_pixmap_stride(ctx, pixmap));
    if (w <= 0 || h <= 0 || n != 4) {
        release_pixmap_data(pixmap);
        return {};
    }
    // The RGBX format ignores the fourth byte, so the image counts as opaque whatever alpha holds.
    return QImage(fz_pixmap_samples(ctx, pixmap), w, h, stride, QImage::Format_RGBX8888,
                  release_pixmap_data, pixmap);
}

}  // namespace pages
