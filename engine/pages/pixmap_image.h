#pragma once
// A MuPDF RGBA pixmap as a QImage without copying the samples. The image
// owns the pixmap: when Qt frees the last copy, the pixmap is dropped on the
// MuPDF queue (at once if there is none yet), never under a running task.

#include <QImage>

#include <mupdf/fitz.h>

namespace pages {

// Takes ownership of `pixmap` (RGB with alpha, 4 bytes a pixel). A null or
// wrongly shaped pixmap gives a null image and is dropped.
QImage image_from_pixmap(fz_pixmap* pixmap);

}  // namespace pages
