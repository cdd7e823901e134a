// Page drawing: shapes, line styles, clips by depth, gradients, bitmaps and
// the failures of a page run, checked on rendered pixels.
#include "engine/ybs/swf_reader.h"
#include "tests/engine/ybs/ybs_test_support.h"

namespace ybs_fixtures {
namespace {

// Draws tiny pages built from SWF tags and compares single pixels of the result; a few tests feed
// raw bytes to the record reader instead. A test joins definitions and placements with concat,
// draw() wraps them in a one-page folder and renders it, and EXPECT_RGB or isWhite samples points.
// Coordinates are twips, 20 to a unit, so the usual 100 by 100 page is 2000 twips wide and a
// 400-twip box covers 20 pixels. A definition has to come before its placement, and a placement
// that draws uses the character up.
const Color kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// A filled rectangle (twips) as shape `id`.
Bytes box(uint16_t id, Color c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int version = 1) {
    ShapeBuilder s;
    // Only fill1 is set, without a line style, so no border widens the box beyond its coordinates.
    s.styles(-1, 1, -1).rect(x0, y0, x1, y1);
    return defineShape(version, id, {Fill::solid(c)}, {}, s);
}

// Version 3 is the default because DefineShape and DefineShape2 store colours without alpha, which
// would lose a transparent gradient stop.
Bytes boxWithFill(uint16_t id, const Fill& fill, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int version = 3) {
    ShapeBuilder s;
    s.styles(-1, 1, -1).rect(x0, y0, x1, y1);
    return defineShape(version, id, {fill}, {}, s);
}

bool near(int a, int b, int tolerance) {
    return a >= b - tolerance && a <= b + tolerance;
}

::testing::AssertionResult rgbIs(const Rendered& img, int x, int y, int r, int g, int b, int tolerance = 8) {
    auto p = img.at(x, y);
    if (near(p.r, r, tolerance) && near(p.g, g, tolerance) && near(p.b, b, tolerance))
        return ::testing::AssertionSuccess();
    // A miss reports the actual pixel next to the wanted one, which a plain true or false could
    // not show.
    return ::testing::AssertionFailure() << "at (" << x << "," << y << ") got " << p.r << "," << p.g << "," << p.b
                                         << " for " << r << "," << g << "," << b;
}

// Being variadic, it lets a caller add a tolerance after the three colour values in place of the
// default 8. It expands to EXPECT_TRUE, so a case name can be streamed after it.
#define EXPECT_RGB(img, x, y, ...) EXPECT_TRUE(rgbIs(img, x, y, __VA_ARGS__))

class YbsDrawTest : public YbsTest {
protected:
    // A fresh folder per document, so one test can draw several pages.
    std::string nextFolder() {
        // openKept leaves its document in the same member, so the previous one has to be dropped
        // first.
        if (doc) {
            fz_drop_document(ctx, doc);
            doc = nullptr;
        }
        return dir.file(std::to_string(++folders_));
    }

    // The tags are the sprite's own content, and w and h are page units, not twips.
    Rendered draw(const Bytes& spriteTags, int w = 100, int h = 100, float scale = 1.0f) {
        openKept(writeSinglePage(nextFolder(), spriteTags, w, h));
        return render(0, scale);
    }

    // Runs the page into a display list, keeping what was recorded when the
    // run fails; gives MuPDF's message ("" on success) and the replayed page.
    std::string drawKeepingPartial(const Bytes& spriteTags, Rendered& out, const Bytes& before = {}) {
        YbsFolder folder(nextFolder());
        folder.addGroup("1", headerFile({}, 0, 2000, 0, 2000));
        folder.addPage("1", 1, 100, 100, pageFile(pageStream(spriteTags, before)));
        openKept(folder.write());
        fz_page* page = fz_load_page(ctx, doc, 0);
        fz_display_list* list = fz_new_display_list(ctx, fz_make_rect(0, 0, 100, 100));
        fz_device* dev = fz_new_list_device(ctx, list);
        // page, list and dev get their values before fz_try and are not changed inside it, so they
        // still hold after MuPDF jumps to fz_catch.
        char message[512] = "";
        fz_try(ctx) {
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
        }
        fz_catch(ctx) {
            // The caught message lives in the context, where a later error can overwrite it, so it
            // is copied before the replay makes more MuPDF calls.
            std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
        }
        // The list device is closed after a failure as well, and the replay then shows just the
        // calls recorded before the break.
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 100, 100, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        out.width = out.height = 100;
        // The pixmap is RGB without alpha, 3 bytes a pixel and 300 a row with no gaps, so all
        // 30000 samples are copied in one go.
        out.rgb.assign(fz_pixmap_samples(ctx, pix), fz_pixmap_samples(ctx, pix) + 100 * 100 * 3);
        fz_drop_pixmap(ctx, pix);
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, page);
        return message;
    }

    int folders_ = 0;
};

// ---- Records by hand, from the format ---------------------------------------

TEST(SwfRecords, ReadsHandWrittenRecords) {
    // The first five bits, 01111, give 15-bit fields, since 11000 needs 14 bits and one more for
    // the sign. Five bits plus four fields make 65, so the record takes nine bytes and ends in
    // seven padding bits.
    const uint8_t rect[] = {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};
    swf::BitReader r(rect, sizeof rect);
    swf::Rect got = swf::readRect(r);
    EXPECT_EQ(got.xmin, 0);
    EXPECT_EQ(got.xmax, 11000);
    EXPECT_EQ(got.ymin, 0);
    EXPECT_EQ(got.ymax, 8000);
    EXPECT_EQ(r.remaining(), 0u);

    // Two zero bits say that neither scale nor rotation is stored. Then 00111 gives 7-bit
    // translations: 0010100 is 20 and 0101000 is 40.
    const uint8_t matrix[] = {0x0E, 0x51, 0x40};
    swf::BitReader m(matrix, sizeof matrix);
    swf::Matrix mat = swf::readMatrix(m);
    EXPECT_EQ(mat.tx, 20);
    EXPECT_EQ(mat.ty, 40);
    // An absent scale reads as 1.0, which is 65536 in 16.16 fixed point.
    EXPECT_EQ(mat.sx, 65536);
    EXPECT_EQ(mat.r1, 0);

    // ShowFrame, then a DefineSprite of declared length 4 and its head.
    const uint8_t stream[] = {0x40, 0x00, 0xC4, 0x09, 0x07, 0x00, 0x01, 0x00};
    swf::MemorySource src(stream, sizeof stream);
    swf::Tag tag;
    ASSERT_TRUE(swf::readTag(src, tag));
    EXPECT_EQ(tag.code, 1);
    EXPECT_TRUE(tag.body.empty());
    ASSERT_TRUE(swf::readTag(src, tag));
    EXPECT_EQ(tag.code, 39);
    EXPECT_EQ(swf::defineId(tag), 7);
    // A stream that ends exactly between two tags gives false; one that ends inside a tag throws,
    // as the cut records below show.
    EXPECT_FALSE(swf::readTag(src, tag));
}

TEST(SwfRecords, WriterMatchesTheHandAnchors) {
    BitWriter w;
    // The expected bytes are the ones decoded by hand above, so a mistake shared by writer and
    // reader cannot hide. The matrix begins on a new byte after the rect's padding.
    writeRect(w, 0, 11000, 0, 8000);
    writeMatrix(w, Mat::translate(20, 40));
    EXPECT_EQ(w.take(), (Bytes{0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x0E, 0x51, 0x40}));
    EXPECT_EQ(showFrame(), (Bytes{0x40, 0x00}));
    Bytes sprite = spriteHead(1, 1, 4);
    EXPECT_EQ(Bytes(sprite.begin(), sprite.begin() + 2), (Bytes{0xC4, 0x09}));
}

TEST(SwfRecords, CutRecordsThrowInsteadOfReadingPast) {
    // A tag whose long length promises more than the stream has.
    const uint8_t longTag[] = {0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    swf::MemorySource src(longTag, sizeof longTag);
    swf::Tag tag;
    EXPECT_THROW(swf::readTag(src, tag), swf::FormatError);
    // The same mark, followed by one of its four length bytes.
    const uint8_t cutLength[] = {0xBF, 0x00, 0x01};
    swf::MemorySource src2(cutLength, sizeof cutLength);
    EXPECT_THROW(swf::readTag(src2, tag), swf::FormatError);
    // A shape whose records stop mid-way.
    Bytes shape = box(1, kRed, 0, 0, 100, 100);
    // Skips the two-byte short tag header and the two-byte shape id, because the parser takes the
    // body after the id. The three bytes lost at the end reach into the edge records.
    Bytes body(shape.begin() + 4, shape.end() - 3);
    EXPECT_THROW(swf::parseDefineShape(2, body.data(), body.size()), swf::FormatError);
}

// ---- Shapes and lines -------------------------------------------------------

TEST_F(YbsDrawTest, SolidFillsOfEveryShapeVersion) {
    // DefineShape and DefineShape2 colours are RGB, 3 and 4 RGBA.
    Bytes tags;
    for (int v = 1; v <= 4; ++v) {
        // Version v covers units 20(v − 1) to 20v and uses v as its id and depth. Blue at alpha
        // 128 over white leaves 127 in red and green; versions 1 and 2 show full blue because
        // their alpha is not written.
        tags = concat({tags, box(static_cast<uint16_t>(v), {0, 0, 255, 128}, (v - 1) * 400, 0, v * 400, 400, v),
                       placeObject2(static_cast<uint16_t>(v), static_cast<uint16_t>(v))});
    }
    Rendered r = draw(tags);
    EXPECT_RGB(r, 10, 10, 0, 0, 255);
    EXPECT_RGB(r, 30, 10, 0, 0, 255);
    EXPECT_RGB(r, 50, 10, 127, 127, 255);
    EXPECT_RGB(r, 70, 10, 127, 127, 255);
    EXPECT_TRUE(r.isWhite(10, 30));
}

TEST_F(YbsDrawTest, FillEdgesOutOfOrderAreRejoined) {
    // A square's four sides written as separate pieces, two of them with the
    // fill on their other side: an even-odd fill still covers it whole.
    ShapeBuilder s;
    s.styles(-1, 1, -1).moveTo(200, 200).lineTo(1000, 200);
    // No piece starts where the one before it ended, so following the written order gives no
    // closed outline; the ends have to be matched up.
    s.styles(1, 0, -1).moveTo(200, 1000).lineTo(200, 200);
    s.styles(0, 1, -1).moveTo(1000, 1000).lineTo(200, 1000);
    s.styles(1, 0, -1).moveTo(1000, 1000).lineTo(1000, 200);
    Rendered r = draw(concat({defineShape(1, 1, {Fill::solid(kGreen)}, {}, s), placeObject2(1, 1)}));
    EXPECT_RGB(r, 30, 30, 0, 255, 0);
    // Samples near two opposite corners catch a fill that closed only part of the outline, such as
    // a triangle.
    EXPECT_RGB(r, 12, 48, 0, 255, 0);
    EXPECT_RGB(r, 48, 12, 0, 255, 0);
    EXPECT_TRUE(r.isWhite(55, 30));
}

TEST_F(YbsDrawTest, ShapeWithoutAMoveWarnsAndStillDraws) {
    // The edges start from 0,0 as SWF's pen does.
    ShapeBuilder s;
    s.styles(-1, 1, -1).lineTo(1000, 0).lineTo(1000, 1000).lineTo(0, 1000).lineTo(0, 0);
    testing::internal::CaptureStderr();
    Rendered r = draw(concat({defineShape(1, 1, {Fill::solid(kRed)}, {}, s), placeObject2(1, 1)}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Shape doesn't start with a moveTo\n"), std::string::npos) << err;
    EXPECT_RGB(r, 25, 25, 255, 0, 0);
}

TEST_F(YbsDrawTest, CurvesBecomeCubics) {
    // A circle of four quadratic arcs around (1000, 1000), radius 800.
    ShapeBuilder s;
    // The arcs have their control points at the corners of the surrounding square. Halfway along
    // the top-left arc the curve is at (200 + 2 × 200 + 1000) / 4 = 400 twips, or unit 20, on both
    // axes, so (13, 13) stays clear.
    s.styles(-1, 1, -1).moveTo(1800, 1000);
    s.curveTo(1800, 1800, 1000, 1800).curveTo(200, 1800, 200, 1000);
    s.curveTo(200, 200, 1000, 200).curveTo(1800, 200, 1800, 1000);
    Rendered r = draw(concat({defineShape(1, 1, {Fill::solid(kBlue)}, {}, s), placeObject2(1, 1)}));
    EXPECT_RGB(r, 50, 50, 0, 0, 255);
    EXPECT_RGB(r, 50, 14, 0, 0, 255);
    EXPECT_TRUE(r.isWhite(13, 13));  // the square's corner lies outside the arc
}

TEST_F(YbsDrawTest, LineStylesStrokeWithPlacementColourTransform) {
    ShapeBuilder s;
    s.styles(-1, -1, 1).moveTo(200, 400).lineTo(1800, 400);
    s.styles(-1, -1, 2).moveTo(200, 1000).lineTo(1800, 1000);
    s.styles(-1, -1, 3).moveTo(200, 1600).lineTo(1800, 1600);
    // Styles 1 to 3 in the records point at these entries. 200 twips are 10 units, so the first
    // line covers y from 15 to 25. The third is 5 units wide, and its cap reaches 2.5 units before
    // x = 10, which covers pixel 8.
    std::vector<Line> lines = {{200, {200, 100, 0}}, {0, kBlack}, {100, {0, 0, 200}}};
    // Multipliers count in 256ths, so 512 doubles a channel, while additions are plain channel
    // steps.
    Cxform cx;
    cx.mult[0] = 512;  // red 200 × 2 → clamps to 255 (SWF clamps)
    cx.add[1] = -150;  // green 100 − 150 → 0
    Rendered r = draw(concat({defineShape(2, 1, {}, lines, s), placeObject2(1, 1, Mat{}, cx)}));
    EXPECT_RGB(r, 50, 20, 255, 0, 0);
    EXPECT_RGB(r, 50, 24, 255, 0, 0);   // 10 units wide
    EXPECT_TRUE(r.isWhite(50, 27));
    EXPECT_TRUE(r.isWhite(50, 50));     // width 0: no stroke
    // The transform leaves this blue as it was: red 0 doubled is 0, and green falls below 0 and is
    // clamped.
    EXPECT_RGB(r, 50, 80, 0, 0, 200);
    EXPECT_RGB(r, 8, 80, 0, 0, 200);    // round caps pass the end point
}

TEST_F(YbsDrawTest, MatrixColourTransformAndExtendedStyles) {
    // PlaceObject (4) with a plain colour transform, PlaceObject3, DefineShape4
    // with LINESTYLE2 and more than 254 fill styles (extended count), a
    // new-styles record.
    std::vector<Fill> many(300, Fill::solid(kBlack));
    // Entry 299 is style 300, because style numbers start at 1. The number does not fit in one
    // byte, and since the other entries are black, an index cut to 300 − 256 = 44 would show.
    many[299] = Fill::solid(kGreen);
    ShapeBuilder s4;
    s4.styles(-1, 300, -1).rect(0, 0, 400, 400);
    ShapeBuilder s2;
    s2.styles(-1, 1, -1).rect(0, 0, 200, 200);
    // From this record on, style 1 means red; the square before it keeps the blue of the first
    // table.
    s2.newStyles({Fill::solid(kRed)}, {});
    s2.styles(-1, 1, -1).rect(200, 200, 400, 400);
    Cxform cx;
    cx.add[2] = 255;  // lines only take the colour transform
    ShapeBuilder line;
    line.styles(-1, -1, 1).moveTo(0, 1000).lineTo(400, 1000);
    Bytes tags = concat({defineShape(4, 1, many, {}, s4), placeObject(1, 1, Mat::translate(1000, 0)),
                         defineShape(2, 2, {Fill::solid(kBlue)}, {}, s2), placeObject3(2, 2, Mat::translate(0, 0)),
                         defineShape(4, 3, {}, {{100, kBlack}}, line), placeObject(3, 3, Mat{}, cx)});
    Rendered r = draw(tags);
    EXPECT_RGB(r, 60, 10, 0, 255, 0);
    EXPECT_RGB(r, 5, 5, 0, 0, 255);
    EXPECT_RGB(r, 15, 15, 255, 0, 0);
    // Black plus 255 in blue gives pure blue, which shows that the transform stored by PlaceObject
    // was read.
    EXPECT_RGB(r, 10, 50, 0, 0, 255);
}

TEST_F(YbsDrawTest, EachCharacterIsDrawnOnce) {
    Bytes tags = concat({box(1, kRed, 0, 0, 400, 400), placeObject2(1, 1),
                         placeObject2(2, 1, Mat::translate(1000, 1000))});
    Rendered r = draw(tags);
    EXPECT_RGB(r, 10, 10, 255, 0, 0);
    // A second drawing would have covered units 50 to 70, but the first placement used the
    // character up.
    EXPECT_TRUE(r.isWhite(60, 60));
}

TEST_F(YbsDrawTest, PageHoldsAtMost1024CharactersAtOnce) {
    // The 1025th waiting character is refused; once one is drawn (and so
    // freed) its slot takes the next definition.
    Bytes tags;
    for (uint16_t id = 1; id <= 1025; ++id)
        tags = concat({tags, box(id, kRed, 0, 0, 400, 400)});
    // The order matters here. Placing 1025 draws nothing, since it was refused; placing 1 frees a
    // slot, and only after that is 2000 defined.
    tags = concat({tags, placeObject2(1, 1025), placeObject2(2, 1, Mat::translate(1000, 0)),
                   box(2000, kBlue, 0, 0, 400, 400), placeObject2(3, 2000, Mat::translate(0, 1000))});
    Rendered r = draw(tags);
    EXPECT_TRUE(r.isWhite(10, 10));
    EXPECT_RGB(r, 60, 10, 255, 0, 0);
    EXPECT_RGB(r, 10, 60, 0, 0, 255);
}

TEST_F(YbsDrawTest, ScalingTransformIsIgnored) {
    openKept(writeSinglePage(dir.str(), concat({box(1, kRed, 0, 0, 400, 400), placeObject2(1, 1)})));
    Rendered r;
    ASSERT_TRUE(renderPageDirect(ctx, doc, 0, fz_scale(3, 3), 100, 100, r));
    // The box covers units 0 to 20. With the factor 3 applied it would reach 60, and (25, 25)
    // would be red.
    EXPECT_RGB(r, 15, 15, 255, 0, 0);
    EXPECT_TRUE(r.isWhite(25, 25));
}

// ---- Clips ---------------------------------------------------------------------

TEST_F(YbsDrawTest, ClipHoldsUpToItsDepth) {
    // Clip at depth 1 up to depth 3 covering the left half: shapes at 2 and
    // 3 are clipped, the one at 4 is not.
    Bytes tags = concat({box(1, kBlack, 0, 0, 1000, 2000), placeObject2(1, 1, Mat{}, std::nullopt, 3),
                         box(2, kRed, 0, 0, 2000, 600), placeObject2(2, 2),
                         box(3, kGreen, 0, 700, 2000, 1300), placeObject2(3, 3),
                         box(4, kBlue, 0, 1400, 2000, 2000), placeObject2(4, 4)});
    Rendered r = draw(tags);
    EXPECT_RGB(r, 20, 15, 255, 0, 0);
    EXPECT_TRUE(r.isWhite(80, 15));
    EXPECT_RGB(r, 20, 50, 0, 255, 0);
    // Depth 3 is still clipped, so a clip's limit is inclusive.
    EXPECT_TRUE(r.isWhite(80, 50));
    EXPECT_RGB(r, 20, 85, 0, 0, 255);
    EXPECT_RGB(r, 80, 85, 0, 0, 255);
}

TEST_F(YbsDrawTest, ClipSkippedDepthsArePoppedBeforeTheNextPlacement) {
    // A clip up to depth 2, then a placement at depth 5: depths 2..4 are
    // passed, so the clip is popped before drawing.
    Bytes tags = concat({box(1, kBlack, 0, 0, 1000, 2000), placeObject2(1, 1, Mat{}, std::nullopt, 2),
                         box(2, kRed, 0, 0, 2000, 2000), placeObject2(5, 2)});
    Rendered r = draw(tags);
    // x = 80 lies outside the clip's left half, so red here needs the clip to be gone.
    EXPECT_RGB(r, 80, 50, 255, 0, 0);
}

// Counts clip pushes and pops, the way a device sees them.
struct ClipCounter {
    // Has to stay the first member: the callbacks cast the fz_device pointer back to ClipCounter,
    // and MuPDF allocates and frees both as one block.
    fz_device super;
    int depth;
    int maxDepth;
    int underflows;
};

void countPush(fz_context*, fz_device* d, const fz_path*, int, fz_matrix, fz_rect) {
    auto* c = reinterpret_cast<ClipCounter*>(d);
    // The count goes up before the comparison, so maxDepth includes the clip just pushed.
    c->maxDepth = std::max(c->maxDepth, ++c->depth);
}

void countPop(fz_context*, fz_device* d) {
    auto* c = reinterpret_cast<ClipCounter*>(d);
    // Underflows are counted apart, because a pop that comes before its push would still bring
    // depth back to 0 at the end.
    if (--c->depth < 0)
        ++c->underflows;
}

TEST_F(YbsDrawTest, NeverMorePopsThanPushes) {
    // 260 clips waiting at distinct depths (the table holds 256), placements
    // going back to lower depths, and a clip whose depth is never reached.
    Bytes tags;
    uint16_t id = 1;
    // Clip i sits at depth i + 1 and holds up to 2000 + i, so no limit is passed while the 260 are
    // placed.
    for (int i = 0; i < 260; ++i, ++id)
        tags = concat({tags, box(id, kBlack, 0, 0, 2000, 2000),
                       placeObject2(static_cast<uint16_t>(i + 1), id, Mat{}, std::nullopt, static_cast<uint16_t>(2000 + i))});
    // Depth 5 goes back below the last clip's depth of 260. The placement at 2100 then passes the
    // limits 2000 to 2099, and clips that hold further are left for the end of the page.
    tags = concat({tags, box(id, kRed, 0, 0, 100, 100), placeObject2(5, id)});
    ++id;
    tags = concat({tags, box(id, kRed, 0, 0, 100, 100), placeObject2(2100, id)});
    openKept(writeSinglePage(dir.str(), tags));
    fz_page* page = fz_load_page(ctx, doc, 0);
    // MuPDF hands the device over zero-filled, so the counters start at 0. It skips callbacks that
    // are null, so nothing is painted.
    auto* counter = fz_new_derived_device(ctx, ClipCounter);
    counter->super.clip_path = countPush;
    counter->super.pop_clip = countPop;
    fz_run_page(ctx, page, &counter->super, fz_identity, nullptr);
    // Zero means that the clips still open at the last placement were popped before the run
    // returned.
    EXPECT_EQ(counter->depth, 0);
    EXPECT_EQ(counter->underflows, 0);
    // All 260 clips were pushed, including those past the table's 256 entries.
    EXPECT_EQ(counter->maxDepth, 260);
    fz_close_device(ctx, &counter->super);
    fz_drop_device(ctx, &counter->super);
    fz_drop_page(ctx, page);
}

// ---- Gradients ------------------------------------------------------------------

// Gradient matrix mapping the ±16384 gradient square onto `width` twips
// centred at (cx, cy).
Mat gradientSquare(double width, int32_t cx, int32_t cy) {
    // The gradient square is 32768 wide, so a width of 2000 twips gives a factor of about 0.061.
    double s = width / 32768.0;
    return {s, 0, 0, s, cx, cy};
}

TEST_F(YbsDrawTest, LinearGradientRampsAcrossItsSquare) {
    // A width of 2000 around 1000 spans the page exactly. The centre of pixel 1 is 1.5 percent in,
    // which leaves red near 251.
    Fill f = Fill::linear(gradientSquare(2000, 1000, 1000), {{0, kRed}, {255, kBlue}});
    Rendered r = draw(concat({boxWithFill(1, f, 0, 0, 2000, 2000), placeObject2(1, 1)}));
    EXPECT_RGB(r, 1, 50, 252, 0, 3, 12);
    EXPECT_RGB(r, 50, 50, 128, 0, 127, 12);
    EXPECT_RGB(r, 98, 50, 3, 0, 252, 12);
    EXPECT_RGB(r, 50, 5, 128, 0, 127, 12);  // constant down a column
}

TEST_F(YbsDrawTest, GradientPadsWithItsEndColoursAndKeepsAlpha) {
    // First stop at 128: SWF pads the first half with that stop's colour.
    Fill f = Fill::linear(gradientSquare(2000, 1000, 1000), {{128, kRed}, {200, {0, 0, 255, 0}}});
    Rendered r = draw(concat({boxWithFill(1, f, 0, 0, 2000, 2000), placeObject2(1, 1)}));
    EXPECT_RGB(r, 10, 50, 255, 0, 0);
    EXPECT_RGB(r, 45, 50, 255, 0, 0);
    // After the last stop: its colour, fully transparent, so the page shows.
    EXPECT_TRUE(r.isWhite(95, 50));
}

TEST_F(YbsDrawTest, RadialGradientIsACircleOfTheSquaresHalfWidth) {
    // A radial gradient over a 1600-twip square: radius 800 twips = 40 units.
    Fill f = Fill::radial(gradientSquare(1600, 1000, 1000), {{0, kRed}, {255, kBlue}});
    Rendered r = draw(concat({boxWithFill(1, f, 0, 0, 2000, 2000), placeObject2(1, 1)}));
    EXPECT_RGB(r, 50, 50, 255, 0, 0, 12);
    EXPECT_RGB(r, 70, 50, 128, 0, 127, 16);   // half the radius
    EXPECT_RGB(r, 50, 30, 128, 0, 127, 16);
    EXPECT_RGB(r, 95, 50, 0, 0, 255, 6);      // past the radius: padded blue
    // This point is about 39.6 units from the centre, almost on the rim. Along one axis it is only
    // 28 of 40 units away, so a square gradient would show much more red here.
    EXPECT_RGB(r, 22, 22, 0, 0, 255, 6);
}

TEST_F(YbsDrawTest, GradientFollowsThePlacedShape) {
    // The shape is moved 50 units right; its gradient goes with it.
    Fill f = Fill::linear(gradientSquare(800, 400, 400), {{0, kRed}, {255, kBlue}});
    Rendered r = draw(concat({boxWithFill(1, f, 0, 0, 800, 800), placeObject2(1, 1, Mat::translate(1000, 0))}));
    // Pixel 51 is 1.5 of 40 units into the moved gradient, so it is nearly red. A gradient left at
    // the page's origin would have ended at unit 40 and shown blue here.
    EXPECT_RGB(r, 51, 20, 245, 0, 10, 14);
    EXPECT_RGB(r, 89, 20, 10, 0, 245, 14);
}

// ---- Bitmaps ----------------------------------------------------------------------

// A bitmap fill mapping a w×h bitmap onto a `size`-twip square at (x, y).
Fill bitmapFill(uint16_t id, int w, double size, int32_t x = 0, int32_t y = 0) {
    // One factor serves both axes, so a bitmap of 2 by 1 pixels with size 2000 gets 1000 twips a
    // pixel and covers only the upper half of that square.
    double s = size / w;  // twips a bitmap pixel
    return Fill::bitmap(id, Mat{s, 0, 0, s, x, y});
}

std::vector<Color> quadrants() {
    return {kRed, kGreen, kBlue, kBlack};  // 2×2, rows top-down
}

TEST_F(YbsDrawTest, LosslessBitmapsFillRightWayUp) {
    struct Case {
        const char* what;
        Bytes bitmap;
    } cases[] = {
        {"24-bit", defineLossless32(1, 9, 2, 2, quadrants())},
        {"32-bit with alpha", defineLossless32(2, 9, 2, 2, quadrants())},
        {"palette", defineLosslessPalette(1, 9, 2, 2, quadrants(), {0, 1, 2, 3})},
        {"palette with alpha", defineLosslessPalette(2, 9, 2, 2, quadrants(), {0, 1, 2, 3})},
    };
    // The encodings hold the same picture under the same id. Four different colours make a flip
    // visible: upside down, red and blue would trade places; mirrored, red and green would.
    for (const Case& c : cases) {
        test_support::TempDir d;
        Bytes tags = concat({c.bitmap, boxWithFill(1, bitmapFill(9, 2, 2000), 0, 0, 2000, 2000), placeObject2(1, 1)});
        fz_document* document = open(writeSinglePage(d.str(), tags));
        ASSERT_NE(document, nullptr);
        Rendered r;
        ASSERT_TRUE(renderPage(ctx, document, 0, 1, r));
        fz_drop_document(ctx, document);
        EXPECT_RGB(r, 25, 25, 255, 0, 0) << c.what;
        EXPECT_RGB(r, 75, 25, 0, 255, 0) << c.what;
        EXPECT_RGB(r, 25, 75, 0, 0, 255) << c.what;
        EXPECT_RGB(r, 75, 75, 0, 0, 0) << c.what;
    }
}

TEST_F(YbsDrawTest, PremultipliedPixelsKeepTheirBytes) {
    // Alpha 128 with red 64 premultiplied is a dark half-transparent red:
    // over white that is 64 + 127 red. A colour above its alpha is lowered
    // to it; a palette index past the palette is transparent.
    Bytes pixels = defineLossless32(2, 9, 2, 1, {{64, 0, 0, 128}, {255, 255, 0, 128}});
    // The palette has one entry, so index 7 points past it, while index 0 gives blue at half
    // strength, (127, 127, 255) over white.
    Bytes palette = defineLosslessPalette(2, 8, 2, 1, {{0, 0, 128, 128}}, {0, 7});
    Bytes tags = concat({pixels, palette, boxWithFill(1, bitmapFill(9, 2, 2000), 0, 0, 2000, 1000), placeObject2(1, 1),
                         boxWithFill(2, bitmapFill(8, 2, 2000, 0, 1000), 0, 1000, 2000, 2000), placeObject2(2, 2)});
    Rendered r = draw(tags);
    EXPECT_RGB(r, 25, 25, 191, 127, 127, 3);
    EXPECT_RGB(r, 75, 25, 255, 255, 127, 3);
    EXPECT_RGB(r, 25, 75, 127, 127, 255, 3);
    EXPECT_TRUE(r.isWhite(75, 75));
}

TEST_F(YbsDrawTest, JpegBitmapsWithGluedPartsAndAlpha) {
    std::vector<Color> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[y * 16 + x] = y < 8 ? kRed : kBlue;
    Bytes jpeg = jpegEncode(16, 16, px);
    // One alpha byte a pixel. Columns 8 to 15 become transparent, which is units 75 to 100 once
    // the image fills the right half of the page.
    std::vector<uint8_t> alpha(16 * 16, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            alpha[y * 16 + x] = 0;
    Bytes tags = concat({defineJpeg2(9, jpeg, true), defineJpeg3(8, jpeg, alpha),
                         boxWithFill(1, bitmapFill(9, 16, 1000), 0, 0, 1000, 1000), placeObject2(1, 1),
                         boxWithFill(2, bitmapFill(8, 16, 1000, 1000, 0), 1000, 0, 2000, 1000), placeObject2(2, 2)});
    Rendered r = draw(tags);
    // JPEG is lossy, so the tolerance is 16 and the samples stay clear of the colour boundary at y
    // = 25.
    EXPECT_RGB(r, 25, 10, 255, 0, 0, 16);
    EXPECT_RGB(r, 25, 40, 0, 0, 255, 16);
    EXPECT_RGB(r, 60, 10, 255, 0, 0, 16);
    EXPECT_RGB(r, 60, 40, 0, 0, 255, 16);
    EXPECT_TRUE(r.isWhite(90, 10));
}

TEST_F(YbsDrawTest, BitmapIsDrawnByItsFirstFillOnly) {
    Bytes tags = concat({defineLossless32(1, 9, 2, 2, quadrants()),
                         boxWithFill(1, bitmapFill(9, 2, 1000), 0, 0, 1000, 1000), placeObject2(1, 1),
                         boxWithFill(2, bitmapFill(9, 2, 1000, 1000, 1000), 1000, 1000, 2000, 2000), placeObject2(2, 2)});
    Rendered r = draw(tags);
    EXPECT_RGB(r, 10, 10, 255, 0, 0);
    // If the second fill were drawn, its red quadrant would cover this point.
    EXPECT_TRUE(r.isWhite(60, 60));
}

TEST_F(YbsDrawTest, BitmapFollowsThePlacedShape) {
    Bytes tags = concat({defineLossless32(1, 9, 2, 2, quadrants()),
                         boxWithFill(1, bitmapFill(9, 2, 1000), 0, 0, 1000, 1000),
                         placeObject2(1, 1, Mat::translate(1000, 1000))});
    Rendered r = draw(tags);
    // The quadrants are 25 units wide from (50, 50), so the two samples fall in the first and the
    // last.
    EXPECT_RGB(r, 60, 60, 255, 0, 0);
    EXPECT_RGB(r, 90, 90, 0, 0, 0);
}

TEST_F(YbsDrawTest, BrokenBitmapsAreSkippedAndTheRestDrawn) {
    uint8_t shortData[] = {1, 2, 3};
    // The sizes are wrong in different ways: 64 × 64 pixels of four bytes need 16384 bytes but get
    // 100, an 8 × 8 alpha plane gets 10 of its 64 bytes, and the JPEG3 offset of 65535 points far
    // past the two bytes that follow it.
    struct Case {
        const char* what;
        Bytes bitmap;
        const char* message;
    } cases[] = {
        {"no width", defineLosslessRaw(1, 9, 5, 0, 2, std::nullopt, zlib(Bytes(8, 0))), "rfxswf: Zlib error"},
        {"short data", defineLosslessRaw(1, 9, 5, 64, 64, std::nullopt, zlib(Bytes(100, 0))), "rfxswf: Zlib error"},
        {"not zlib", defineLosslessRaw(2, 9, 5, 2, 2, std::nullopt, Bytes(shortData, shortData + 3)), "rfxswf: Zlib error"},
        {"16-bit", defineLosslessRaw(1, 9, 4, 2, 2, std::nullopt, zlib(Bytes(8, 0))), "Can't handle 16-bit palette"},
        {"unknown", defineLosslessRaw(1, 9, 7, 2, 2, std::nullopt, zlib(Bytes(8, 0))), "Unknown image type 7 in image 9"},
        {"jpeg3 offset", concat({tag(35, {9, 0, 0xFF, 0xFF, 0, 0, 1, 2}, true)}), "while extracting definejpeg3"},
        {"jpeg3 short alpha", defineJpeg3(9, jpegEncode(8, 8, std::vector<Color>(64, kRed)), std::vector<uint8_t>(10, 255)),
         "while extracting definejpeg3"},
        {"not jpeg", defineJpeg2(9, Bytes(40, 0x55)), ""},
    };
    for (const Case& c : cases) {
        test_support::TempDir d;
        Bytes tags = concat({c.bitmap, boxWithFill(1, bitmapFill(9, 2, 1000), 0, 0, 1000, 1000), placeObject2(1, 1),
                             box(2, kGreen, 1000, 1000, 2000, 2000), placeObject2(2, 2)});
        fz_document* document = open(writeSinglePage(d.str(), tags));
        ASSERT_NE(document, nullptr);
        Rendered r;
        testing::internal::CaptureStderr();
        bool ok = renderPage(ctx, document, 0, 1, r);
        std::string err = testing::internal::GetCapturedStderr();
        // The capture has ended and the document is dropped before the ASSERT, which leaves the
        // function at once when it fails.
        fz_drop_document(ctx, document);
        ASSERT_TRUE(ok) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(r.isWhite(25, 25)) << c.what;
        // The green shape comes after the failed fill in the stream, so the run went on past it.
        EXPECT_RGB(r, 75, 75, 0, 255, 0) << c.what;
    }
}

// ---- Failures of a run ------------------------------------------------------------

TEST_F(YbsDrawTest, PageWithoutSpriteFails) {
    YbsFolder folder(dir.str());
    folder.addGroup("1", headerFile({}));
    // These tags are valid, but without a DefineSprite the page has no content to draw.
    folder.addPage("1", 1, 100, 100, pageFile(concat({box(1, kRed, 0, 0, 100, 100), showFrame()})));
    openKept(folder.write());
    Rendered r;
    std::string error;
    EXPECT_FALSE(renderPage(ctx, doc, 0, 1, r, &error));
    EXPECT_EQ(error, "cannot load page content 0");
}

TEST_F(YbsDrawTest, TagsBeforeTheSpriteAreSkipped) {
    Rendered r;
    // Both shapes use id 1. Had the tags before the sprite been carried out, blue would cover the
    // whole page, including (75, 75).
    std::string error = drawKeepingPartial(concat({box(1, kRed, 0, 0, 1000, 1000), placeObject2(1, 1)}), r,
                                           concat({box(1, kBlue, 0, 0, 2000, 2000), placeObject2(1, 1), tag(9, {1, 2, 3})}));
    EXPECT_EQ(error, "");
    EXPECT_RGB(r, 25, 25, 255, 0, 0);
    EXPECT_TRUE(r.isWhite(75, 75));
}

TEST_F(YbsDrawTest, BrokenStreamKeepsWhatWasDrawnAndPopsItsClips) {
    struct Case {
        const char* what;
        // The second tail promises 64 bytes, and the placement and End tag that follow it are too
        // short to make up the rest. The third has a single byte after its shape id.
        Bytes tail;
    } cases[] = {
        {"DefineBits", tag(6, {9, 0, 0xFF, 0xD8})},
        {"cut tag", Bytes{0xBF, 0x00, 0x40, 0x00, 0x00, 0x00, 1, 2, 3}},
        {"bad shape", concat({tag(2, {4, 0, 0xFF}), placeObject2(4, 4)})},
    };
    for (const Case& c : cases) {
        // A clip over the left half stays pushed when the stream breaks.
        Bytes tags = concat({box(1, kBlack, 0, 0, 1000, 2000), placeObject2(1, 1, Mat{}, std::nullopt, 9),
                             box(2, kRed, 0, 0, 2000, 2000), placeObject2(2, 2),
                             box(3, kGreen, 0, 0, 2000, 2000)});
        // Green is placed only after the break, so red at (25, 50) shows that the run stopped
        // there.
        tags = concat({tags, c.tail, placeObject2(3, 3)});
        Rendered r;
        testing::internal::CaptureStderr();
        std::string error = drawKeepingPartial(tags, r);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "cannot parse page content stream") << c.what;
        // Code 6 with a 4-byte body is 6 × 64 + 4 = 0x0184, stored low byte first, so a leading
        // 0x84 picks out this case.
        if (c.tail[0] == 0x84) {  // DefineBits says why it failed
            EXPECT_NE(err.find("rfxswf: extracting from definebitsjpeg not yet supported"), std::string::npos) << err;
        }
        EXPECT_RGB(r, 25, 50, 255, 0, 0) << c.what;
        // The clip holds up to depth 9, so it still cuts the red shape at depth 2 and leaves the
        // right half white in the replay.
        EXPECT_TRUE(r.isWhite(75, 50)) << c.what;
    }
}

}  // namespace
}  // namespace ybs_fixtures
