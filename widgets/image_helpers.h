#pragma once
// Image helpers. Every result is a QImage in premultiplied ARGB32 on a
// transparent background, so they can run on any thread (the page layer
// calls them off the GUI thread). Sizes are in device-independent pixels;
// results keep the source's device pixel ratio. An empty source or a size
// with a side <= 0 gives a null image.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace widgets {

// The source turned counter-clockwise (as seen) by the angle rounded up to a
// quarter turn, on a canvas of the source's size: for 90 and 270 the source
// is squeezed into the turned frame so that it fills the canvas. Angles in
// (270, 360] give the source unturned; 0 or less and above 360 a blank image.
QImage rotateImage(const QImage& source, double degrees);

// An image of the size filled with the colour.
QImage imageWithColor(const QColor& color, const QSize& size);

// The source drawn into all of the size, aspect not kept.
QImage scaleToSize(const QImage& source, const QSize& size);

// The source scaled by the larger of the two side ratios so it covers the
// size, centred along the side that overflows.
QImage resizeImageToSize(const QImage& source, const QSize& size);

// The middle part of the source at 5:4, scaled to 250 by 200.
QImage cutCenterSquareImage(const QImage& source);

// PNG bytes of the image at its device-independent size; empty for a null
// image.
QByteArray dataWithImage(const QImage& image);

}  // namespace widgets
