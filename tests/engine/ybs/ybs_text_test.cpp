// Fonts of the group header as TrueType fonts, and texts drawn, extracted
// and searched with them.
#include "engine/ybs/truetype_writer.h"
#include "tests/engine/ybs/ybs_test_support.h"

#include <algorithm>

namespace ybs_fixtures {
namespace {

struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

InkBox inkIn(const Rendered& r, int x0, int y0, int x1, int y1) {
    InkBox b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (r.at(x, y).r < 128) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    return b;
}

class YbsTextTest : public YbsTest {
protected:
    Rendered drawText(const Bytes& headerTags, const Bytes& spriteTags, std::string* stderrText = nullptr) {
        testing::internal::CaptureStderr();
        openKept(writeSinglePage(dir.str(), spriteTags, 100, 100, headerTags));
        Rendered r = render();
        std::string err = testing::internal::GetCapturedStderr();
        if (stderrText)
            *stderrText = err;
        return r;
    }

    std::string text(int page = 0) {
        std::vector<TextChar> chars;
        EXPECT_TRUE(pageText(ctx, doc, page, chars));
        std::string s;
        for (const TextChar& c : chars)
            s += static_cast<char>(c.c);
        return s;
    }
};

TEST_F(YbsTextTest, GlyphsAreDrawnWhereTheirTextBoxesSay) {
    Bytes sprite = concat({defineText(1, 1, Mat{}, {textRun(1, {0, 1, 2}, 200, 1200)}), placeObject2(1, 1)});
    // The layout's ascent and descent bound every glyph.
    Rendered r = drawText(defineFont2(48, 1, testGlyphs(), true, 1024, 200), sprite);
    std::vector<TextChar> chars;
    ASSERT_TRUE(pageText(ctx, doc, 0, chars));
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].c, 'H');
    EXPECT_EQ(chars[1].c, 'i');
    EXPECT_EQ(chars[2].c, 'o');
    // The "H" glyph: x 100..600, y −700..0 of 1024 at 20 units an em, from
    // the baseline origin (10, 60).
    InkBox ink = inkIn(r, 8, 40, 28, 70);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.x0, 12, 1);
    EXPECT_NEAR(ink.x1, 22, 1);
    EXPECT_NEAR(ink.y0, 46, 1);
    EXPECT_EQ(ink.y1, 60);
    for (size_t i = 0; i < chars.size(); ++i) {
        const fz_rect& b = chars[i].box;
        InkBox g = inkIn(r, 10 + 20 * static_cast<int>(i), 30, 30 + 20 * static_cast<int>(i), 70);
        ASSERT_FALSE(g.empty()) << i;
        EXPECT_LE(b.x0, g.x0 + 0.5) << i;
        EXPECT_GE(b.x1, g.x1 - 0.5) << i;
        EXPECT_LE(b.y0, g.y0 + 0.5) << i;
        EXPECT_GE(b.y1, g.y1 - 0.5) << i;
    }
    // The ring keeps its hole under TrueType's non-zero rule.
    EXPECT_FALSE(r.isWhite(52, 44));
    EXPECT_TRUE(r.isWhite(60, 50));
}

TEST_F(YbsTextTest, TextIsFoundBySearch) {
    Bytes sprite = concat({defineText(2, 1, Mat{}, {textRun(1, {0, 1}, 200, 1200), textRun(1, {0, 2}, 200, 1800)}),
                           placeObject2(1, 1)});
    drawText(defineFont2(48, 1, testGlyphs()), sprite);
    EXPECT_EQ(searchPage(ctx, doc, 0, "Hi"), 1);
    EXPECT_EQ(searchPage(ctx, doc, 0, "Ho"), 1);
    EXPECT_EQ(searchPage(ctx, doc, 0, "oH"), 0);
}

TEST_F(YbsTextTest, FineFontsAndPlainFontsDrawAlike) {
    // DefineFont3 glyphs are 20 times finer and its text sizes are not
    // multiplied by 20; DefineFont has no codes, so every glyph warns.
    Bytes sprite = concat({defineText(1, 1, Mat{}, {textRun(1, {0}, 200, 1200)}), placeObject2(1, 1)});
    std::string err;
    Rendered fine = drawText(defineFont2(75, 1, testGlyphs(20), true, 880 * 20, 200 * 20), sprite, &err);
    InkBox a = inkIn(fine, 0, 0, 100, 100);
    EXPECT_EQ(text(), "H");
    fz_drop_document(ctx, doc);
    doc = nullptr;

    test_support::TempDir other;
    testing::internal::CaptureStderr();
    doc = open(writeSinglePage(other.str(), sprite, 100, 100, defineFont(1, testGlyphs())));
    ASSERT_NE(doc, nullptr);
    Rendered plain = render();
    err = testing::internal::GetCapturedStderr();
    InkBox b = inkIn(plain, 0, 0, 100, 100);
    EXPECT_NE(err.find("<warning> swffont_to_ttf: glyph 0 has an invalid unicode (0)"), std::string::npos) << err;
    EXPECT_NE(err.find("glyph 2 has an invalid unicode (0)"), std::string::npos) << err;
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.x0, b.x0);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y0, b.y0);
    EXPECT_EQ(a.y1, b.y1);
}

TEST_F(YbsTextTest, RecordStateCarriesBetweenRecords) {
    // The second record names no font, colour or x: it keeps the first's
    // font and height and starts where the first one's advances end; the
    // third only changes colour.
    TextRecord second;
    second.glyphs = {{1, 400}};
    TextRecord third;
    third.color = Color{255, 0, 0};
    third.glyphs = {{0, 400}};
    Bytes sprite = concat({defineText(1, 1, Mat{}, {textRun(1, {0}, 200, 1200), second, third}), placeObject2(1, 1)});
    // The layout's ascent and descent bound every glyph.
    Rendered r = drawText(defineFont2(48, 1, testGlyphs(), true, 1024, 200), sprite);
    std::vector<TextChar> chars;
    ASSERT_TRUE(pageText(ctx, doc, 0, chars));
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_NEAR(chars[1].box.x0, 30, 0.5);
    EXPECT_NEAR(chars[2].box.x0, 50, 0.5);
    auto p = r.at(55, 55);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
}

TEST_F(YbsTextTest, TextMatrixAppliesBeforeThePlacement) {
    // SWF draws text space → text matrix → placement: a text moved 200 twips
    // right by its own matrix, placed with scale 2, starts at 2 × (200 + 200)
    // twips = 40 units.
    Bytes sprite = concat({defineText(1, 1, Mat::translate(200, 0), {textRun(1, {0}, 200, 600)}),
                           placeObject2(1, 1, Mat::scale(2.0))});
    drawText(defineFont2(48, 1, testGlyphs()), sprite);
    std::vector<TextChar> chars;
    ASSERT_TRUE(pageText(ctx, doc, 0, chars));
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_NEAR(chars[0].box.x0, 40, 0.5);
    EXPECT_NEAR(chars[0].box.x1, 80, 0.5);  // a 40-unit em
}

TEST_F(YbsTextTest, FontProblemsSkipWhatTheyMust) {
    // Glyph 3's code 10 is no character; glyph index 7 is not in the font.
    std::vector<GlyphSpec> glyphs = testGlyphs();
    glyphs.push_back(rectGlyph(10, 100, -700, 600, 0));
    TextRecord run = textRun(1, {3, 7, 0}, 200, 1200);
    Bytes sprite = concat({defineText(1, 1, Mat{}, {run, textRun(5, {0}, 200, 1800)}), placeObject2(1, 1),
                           defineShape(1, 2, {Fill::solid({0, 0, 255})}, {}, [] {
                               ShapeBuilder s;
                               s.styles(-1, 1, -1).rect(0, 1900, 2000, 2000);
                               return s;
                           }()),
                           placeObject2(2, 2)});
    std::string err;
    Rendered r = drawText(concat({defineFont2(48, 1, glyphs), defineFont2(48, 1, {ringGlyph('x')})}), sprite, &err);
    EXPECT_NE(err.find("<warning> swffont_to_ttf: glyph 3 has an invalid unicode (10)"), std::string::npos) << err;
    EXPECT_NE(err.find("Font 5 unknown\n"), std::string::npos) << err;
    std::vector<TextChar> chars;
    ASSERT_TRUE(pageText(ctx, doc, 0, chars));
    ASSERT_EQ(chars.size(), 2u);  // glyph 7 skipped
    EXPECT_EQ(chars[1].c, 'H');   // the first font with id 1 stays
    EXPECT_FALSE(r.isWhite(15, 55));
    EXPECT_EQ(r.at(50, 97).b, 255);  // the rest of the page is drawn
}

TEST_F(YbsTextTest, BrokenFontsAreSkipped) {
    // Glyph offsets past the tag, and a glyph beyond TrueType's 16 bits.
    Bytes badOffsets = tag(48, {1, 0, 0x04, 0, 0, 1, 0, 0xFF, 0x7F, 0xFF, 0x7F});
    GlyphSpec huge;
    huge.outline.styles(-1, 1, -1).rect(0, 0, 2000000, 2000000);
    huge.code = 'A';
    Bytes sprite = concat({defineText(1, 1, Mat{}, {textRun(1, {0}, 200, 1200), textRun(2, {0}, 200, 1800)}),
                           placeObject2(1, 1)});
    std::string err;
    drawText(concat({badOffsets, defineFont2(48, 2, {huge})}), sprite, &err);
    size_t first = err.find("cannot load embedded font.");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find("Font 1 unknown"), std::string::npos) << err;
    EXPECT_NE(err.find("Font 2 unknown"), std::string::npos) << err;
}

TEST(TrueTypeWriter, RejectsCoordinatesBeyondSixteenBits) {
    ttf::FontInfo info;
    info.name = "t";
    info.version = "Version 1.0";
    ttf::Glyph g;
    g.contours = {{{0, 0, true}, {40000, 0, true}, {0, 10, true}}};
    info.glyphs.push_back(g);
    EXPECT_THROW(ttf::writeTrueType(info), ttf::RangeError);
    info.glyphs[0].contours[0][1].x = 400;
    EXPECT_FALSE(ttf::writeTrueType(info).empty());
}

TEST(TrueTypeWriter, HolesRunAgainstTheirOuterContour) {
    ttf::Glyph g;
    auto square = [](int a, int b) {
        return std::vector<ttf::Point>{{a, a, true}, {b, a, true}, {b, b, true}, {a, b, true}};
    };
    g.contours = {square(0, 100), square(30, 70), square(40, 60)};
    ttf::orientForNonZero(g);
    auto signedArea = [](const std::vector<ttf::Point>& c) {
        long a = 0;
        for (size_t i = 0; i < c.size(); ++i)
            a += long(c[i].x) * c[(i + 1) % c.size()].y - long(c[(i + 1) % c.size()].x) * c[i].y;
        return a;
    };
    EXPECT_GT(signedArea(g.contours[0]), 0);
    EXPECT_LT(signedArea(g.contours[1]), 0);
    EXPECT_GT(signedArea(g.contours[2]), 0);
}

}  // namespace
}  // namespace ybs_fixtures
