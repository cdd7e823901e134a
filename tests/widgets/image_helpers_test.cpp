/*
 * Checks the image helpers by sampling single pixels of small two-colour pictures. Most tests
 * start from halves(), whose sharp red and blue border shows which way an image was turned,
 * stretched or cropped. Samples are taken away from that border, where smoothing could blend the
 * colours. Bad angles, empty sources and empty sizes have tests of their own.
 */
#include "widgets/image_helpers.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <thread>

using namespace widgets;

namespace {

// 40 by 20, left half red, right half blue.
QImage halves(qreal dpr = 1.0) {
    // The pixel size grows with dpr while the painter works in device-independent units, so the
    // ratio must be set before the painter is made. At 2.0 the image is 80 by 40 pixels with the
    // border at column 40. The two fills cover it fully, so no pixel is left uninitialised.
    QImage image(QSize(40, 20) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.fillRect(QRectF(0, 0, 20, 20), Qt::red);
    p.fillRect(QRectF(20, 0, 20, 20), Qt::blue);
    return image;
}

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

}  // namespace

TEST(RotateImage, QuarterTurnsAreCounterClockwiseAndFillTheCanvas) {
    const QImage source = halves();
    // A top of 0 marks a case that is split left and right instead. Neither colour can be mistaken
    // for that mark, as qRgb sets full alpha.
    struct Case {
        double degrees;
        QRgb top, bottom, left, right;
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // Angles between quarter turns are expected to act like the next one up: 45 gives the picture
    // of 90, and 300 that of 360.
    const Case cases[] = {
        // Turned counter-clockwise the left half ends at the bottom.
        {90, blue, red, 0, 0},
        {45, blue, red, 0, 0},
        {180, 0, 0, blue, red},
        {270, red, blue, 0, 0},
        {300, 0, 0, red, blue},
        {360, 0, 0, red, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const QImage out = rotateImage(source, c.degrees);
        // The canvas keeps the source's size even after a quarter turn, so the turned picture is
        // stretched to fill it.
        ASSERT_EQ(out.size(), QSize(40, 20));
        EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
        if (c.top) {
            // Every column is split at half height.
            for (int x : {1, 20, 38}) {
                EXPECT_EQ(at(out, x, 2), c.top) << x;
                EXPECT_EQ(at(out, x, 17), c.bottom) << x;
            }
        } else {
            EXPECT_EQ(at(out, 2, 10), c.left);
            EXPECT_EQ(at(out, 37, 10), c.right);
        }
    }
}

TEST(RotateImage, OutOfRangeAnglesGiveBlankImagesAndEmptySourcesNull) {
    // 0 belongs to the refused angles although 360 is accepted. The result is still an image of
    // the source's size, with transparent pixels.
    for (double degrees : {0.0, -90.0, 361.0, std::nan("")}) {
        const QImage out = rotateImage(halves(), degrees);
        ASSERT_EQ(out.size(), QSize(40, 20)) << degrees;
        EXPECT_EQ(qAlpha(out.pixel(5, 5)), 0) << degrees;
        EXPECT_EQ(qAlpha(out.pixel(35, 15)), 0) << degrees;
    }
    EXPECT_TRUE(rotateImage(QImage(), 90).isNull());
}

TEST(RotateImage, KeepsTheDevicePixelRatioAndRunsOffTheGuiThread) {
    QImage out;
    // QImage, unlike QPixmap, may be used outside the GUI thread. The join comes before out is
    // read, so the two threads never touch it at once.
    std::thread worker([&] { out = rotateImage(halves(2.0), 90); });
    worker.join();
    EXPECT_EQ(out.size(), QSize(80, 40));
    EXPECT_EQ(out.devicePixelRatio(), 2.0);
    // Pixel coordinates on the 80 by 40 canvas: red is near the bottom and blue near the top, as
    // for 90 degrees at ratio 1.
    EXPECT_EQ(out.pixel(40, 35), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(40, 4), qRgb(0, 0, 255));
}

TEST(ImageHelpers, ScaleResizeAndCut) {
    const QImage source = halves();

    // The aspect is not kept: 40 by 20 becomes 10 by 50 with the border at column 5.
    const QImage scaled = scaleToSize(source, QSize(10, 50));
    ASSERT_EQ(scaled.size(), QSize(10, 50));
    EXPECT_EQ(scaled.pixel(1, 25), qRgb(255, 0, 0));
    EXPECT_EQ(scaled.pixel(8, 25), qRgb(0, 0, 255));

    // 40x20 into 20x20: the larger ratio is 1, so the middle 20 columns show,
    // half red, half blue.
    const QImage resized = resizeImageToSize(source, QSize(20, 20));
    ASSERT_EQ(resized.size(), QSize(20, 20));
    EXPECT_EQ(resized.pixel(2, 10), qRgb(255, 0, 0));
    EXPECT_EQ(resized.pixel(17, 10), qRgb(0, 0, 255));
    // Scaled up to cover: 40x20 into 80x80 keeps the aspect (160x80).
    const QImage up = resizeImageToSize(source, QSize(80, 80));
    // The middle 80 of 160 columns show, so the border falls at column 40.
    EXPECT_EQ(up.pixel(10, 40), qRgb(255, 0, 0));
    EXPECT_EQ(up.pixel(70, 40), qRgb(0, 0, 255));

    // A wide source loses its sides: the middle 25x20 of 40x20.
    const QImage cut = cutCenterSquareImage(source);
    // 25 by 20 enlarged ten times, which keeps its 5:4 shape.
    ASSERT_EQ(cut.size(), QSize(250, 200));
    EXPECT_EQ(cut.pixel(10, 100), qRgb(255, 0, 0));
    EXPECT_EQ(cut.pixel(240, 100), qRgb(0, 0, 255));
    // A tall source loses top and bottom.
    QImage tall(10, 40, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::green);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is cut.
    QPainter(&tall).fillRect(0, 0, 10, 10, Qt::red);
    const QImage tallCut = cutCenterSquareImage(tall);
    // At the same 5:4 shape, a width of 10 leaves the middle 8 of 40 rows, about 16 to 24. The red
    // rows 0 to 9 are gone, so even the top of the result is green.
    EXPECT_EQ(tallCut.pixel(125, 5), qRgb(0, 255, 0));

    const QImage swatch = imageWithColor(QColor(10, 20, 30), QSize(3, 2));
    ASSERT_EQ(swatch.size(), QSize(3, 2));
    EXPECT_EQ(swatch.pixel(2, 1), qRgb(10, 20, 30));
}

TEST(ImageHelpers, EmptySourcesAndSidesGiveNullImagesAndNoBytes) {
    const QImage source = halves();
    // One side of zero or less is enough to give a null image.
    for (QSize s : {QSize(0, 10), QSize(10, 0), QSize(-1, 10), QSize(0, 0)}) {
        EXPECT_TRUE(scaleToSize(source, s).isNull());
        EXPECT_TRUE(resizeImageToSize(source, s).isNull());
        EXPECT_TRUE(imageWithColor(Qt::red, s).isNull());
    }
    const QImage empties[] = {QImage(), QImage(0, 5, QImage::Format_ARGB32), QImage(5, 0, QImage::Format_ARGB32)};
    for (const QImage& empty : empties) {
        EXPECT_TRUE(scaleToSize(empty, QSize(5, 5)).isNull());
        EXPECT_TRUE(resizeImageToSize(empty, QSize(5, 5)).isNull());
        EXPECT_TRUE(cutCenterSquareImage(empty).isNull());
        EXPECT_TRUE(dataWithImage(empty).isEmpty());
    }
}

TEST(DataWithImage, PngAtTheDeviceIndependentSize) {
    const QByteArray png = dataWithImage(halves(2.0));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage back = QImage::fromData(png, "PNG");
    // The 80 by 40 pixels at ratio 2 are written as 40 by 20, so the border is back at column 20.
    EXPECT_EQ(back.size(), QSize(40, 20));
    EXPECT_EQ(back.pixel(5, 10), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(35, 10), qRgb(0, 0, 255));
}
