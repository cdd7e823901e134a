/*
 * Produces new images by painting a source onto a fresh transparent canvas. The geometry is worked
 * out in device-independent pixels: canvas() allocates the real pixels and sets the ratio, after
 * which QPainter scales the coordinates itself. Sources go through isEmpty() first, so the
 * divisions by their sides never meet a zero.
 */
#include "widgets/image_helpers.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace widgets {
namespace {

// A transparent canvas of `size` device-independent pixels at `dpr`.
QImage canvas(const QSize& size, qreal dpr) {
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // The allocation is in real pixels: 100 by 50 at a ratio of 2 takes 200 by 100. A new QImage
    // has uninitialised pixels, hence the fill below.
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QSize logicalSize(const QImage& image) {
    return image.deviceIndependentSize().toSize();
}

// The logical size is rounded, so a non-null image can count as empty: one pixel at a ratio of 3
// is 0.33 wide and rounds to 0.
bool isEmpty(const QImage& image) {
    const QSize s = logicalSize(image);
    return image.isNull() || s.width() <= 0 || s.height() <= 0;
}

// The painter lives only for this call, so it has finished with the target before the caller reads
// or returns it.
void drawScaled(QImage& target, const QImage& source, const QRectF& rect) {
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect, source);
}

}  // namespace

QImage rotateImage(const QImage& source, double degrees) {
    if (isEmpty(source))
        return {};
    QImage out = canvas(logicalSize(source), source.devicePixelRatio());
    // The negated comparison sends NaN to the blank canvas too.
    if (out.isNull() || !(degrees > 0) || degrees > 360)
        return out;
    const qreal w = logicalSize(source).width(), h = logicalSize(source).height();
    // Rounds up to a quarter turn: 45 becomes 90, 91 becomes 180 and 271 stays at 360.
    int turn = 360;
    if (degrees <= 90)
        turn = 90;
    else if (degrees <= 180)
        turn = 180;
    else if (degrees <= 270)
        turn = 270;

    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (turn == 360) {
        p.drawImage(QRectF(0, 0, w, h), source);
        return out;
    }
    // Positive angles turn counter-clockwise as seen; Qt's painter has y
    // pointing down, where a positive rotate() is clockwise.
    p.translate(w / 2, h / 2);
    p.rotate(-turn);
    p.translate(-w / 2, -h / 2);
    // A quarter turn swaps the sides, so the source is drawn h wide and w high around the same
    // centre and lands as w by h. For 100 by 40 the rectangle is (30, -30, 40, 100), centred on
    // (50, 20).
    if (turn == 180)
        p.drawImage(QRectF(0, 0, w, h), source);
    else
        p.drawImage(QRectF((w - h) / 2, (h - w) / 2, h, w), source);
    return out;
}

QImage imageWithColor(const QColor& color, const QSize& size) {
    QImage out = canvas(size, 1.0);
    if (!out.isNull())
        out.fill(color);
    return out;
}

QImage scaleToSize(const QImage& source, const QSize& size) {
    if (isEmpty(source))
        return {};
    QImage out = canvas(size, source.devicePixelRatio());
    if (!out.isNull())
        drawScaled(out, source, QRectF(QPointF(0, 0), QSizeF(size)));
    return out;
}

QImage resizeImageToSize(const QImage& source, const QSize& size) {
    if (isEmpty(source))
        return {};
    QImage out = canvas(size, source.devicePixelRatio());
    if (out.isNull())
        return out;
    const QSize from = logicalSize(source);
    // The larger ratio covers both sides: 100 by 50 into 50 by 50 has ratios 0.5 and 1, so it is
    // drawn 100 by 50 from x = -25 and the canvas crops the rest. Rounding up keeps a fraction
    // from leaving an uncovered edge.
    const double ratio = std::max(double(size.width()) / from.width(), double(size.height()) / from.height());
    const double w = std::ceil(from.width() * ratio), h = std::ceil(from.height() * ratio);
    drawScaled(out, source, QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h));
    return out;
}

QImage cutCenterSquareImage(const QImage& source) {
    if (isEmpty(source))
        return {};
    const QSize from = logicalSize(source);
    // w by c is the cut-out. 400 by 400 gives c = 320 and y = -40; 400 by 200 is too low for that,
    // so c = 200, w = 250 and x = -75. The negative offsets shift the unscaled source so that its
    // middle lies on the canvas.
    double w = from.width(), c = 0.8 * w, x = 0, y = 0;
    if (from.height() < c) {
        c = from.height();
        w = c / 0.8;
        x = -(from.width() - w) / 2;
    } else {
        y = -(from.height() - c) / 2;
    }
    QImage middle = canvas(QSize(int(std::ceil(w)), int(std::ceil(c))), source.devicePixelRatio());
    if (middle.isNull())
        return {};
    drawScaled(middle, source, QRectF(x, y, from.width(), from.height()));
    return scaleToSize(middle, QSize(250, 200));
}

QByteArray dataWithImage(const QImage& image) {
    if (isEmpty(image))
        return {};
    QImage flat = image;
    // scaled() counts real pixels, so passing the logical size turns 200 by 100 at a ratio of 2
    // into 100 by 50. The ratio is then reset, or that size would be divided again.
    if (image.devicePixelRatio() != 1.0) {
        flat = image.scaled(logicalSize(image), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        flat.setDevicePixelRatio(1.0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "PNG"))
        return {};
    return bytes;
}

}  // namespace widgets
