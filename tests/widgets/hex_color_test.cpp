/*
 * Checks the conversions between colour texts, packed integers and QColor. One table drives both
 * parseHexColor, which reports a rejected text as nullopt, and colorWithHexString, which turns it
 * into transparent. The later tests cover writing, where components are rounded and clamped, and
 * then the full circle from colour to text and back.
 */
#include "widgets/hex_color.h"

#include <gtest/gtest.h>

#include <optional>

using namespace widgets;

namespace {

// The texts are UTF-16 so that the table can hold digits outside ASCII. An empty rgb means the
// text must be rejected.
struct ParseCase {
    const char16_t* text;
    std::optional<QRgb> rgb;
};

// Six characters after the prefix are read as three pairs. In "#A?B?C?" the pair "A?" stops at the
// question mark and gives 0x0a, while "?A" in the next case stops at once and gives 0.
const ParseCase kParseCases[] = {
    {u"#ff6565", qRgb(0xff, 0x65, 0x65)},
    {u"  #ff6565\n", qRgb(0xff, 0x65, 0x65)},
    {u"\t\r\n #FF6565 \n", qRgb(0xff, 0x65, 0x65)},
    {u"0Xff6565", qRgb(0xff, 0x65, 0x65)},
    {u"0xff6565", qRgb(0xff, 0x65, 0x65)},
    {u"ff6565", qRgb(0xff, 0x65, 0x65)},
    {u"e7e7e7", qRgb(0xe7, 0xe7, 0xe7)},
    {u"#98f5ff", qRgb(0x98, 0xf5, 0xff)},
    // A leading "#" before "0X" is not accepted.
    {u"#0Xff6565", std::nullopt},
    {u"#fff", std::nullopt},
    {u"#ff65650", std::nullopt},
    {u"", std::nullopt},
    {u"     ", std::nullopt},
    {u"#", std::nullopt},
    {u"0X", std::nullopt},
    {u"#12345", std::nullopt},
    // A pair is read as far as its digits go; one that starts with another
    // character reads 0.
    {u"#GG6565", qRgb(0, 0x65, 0x65)},
    {u"#zz0102", qRgb(0, 1, 2)},
    {u"#A?B?C?", qRgb(0xa, 0xb, 0xc)},
    {u"#?A?B?C", qRgb(0, 0, 0)},
    {u"# 1 2 3", qRgb(0, 0, 0)},
    // Only ASCII counts as a digit: full-width digits and Arabic-Indic ones
    // are characters like any other.
    {u"#\uFF11\uFF12ABCD", qRgb(0, 0xab, 0xcd)},
    {u"#\u0661\u0662ABCD", qRgb(0, 0xab, 0xcd)},
    {u"#ab\uFF21BCD", qRgb(0xab, 0, 0xcd)},
};

}  // namespace

TEST(HexColor, ParsesTheTable) {
    for (const auto& c : kParseCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parseHexColor(text), c.rgb);
        const QColor colour = colorWithHexString(text, 0.5);
        if (c.rgb) {
            // rgb() reports full alpha whatever the colour's own is, as qRgb does, so the two
            // compare equal although the alpha is 0.5.
            EXPECT_EQ(colour.rgb(), *c.rgb);
            // QColor keeps alpha in 16 bits, where 0.5 has no exact value, hence the tolerance.
            EXPECT_NEAR(colour.alphaF(), 0.5, 1e-4);
        } else {
            // The requested alpha of 0.5 plays no part once the text is rejected.
            EXPECT_EQ(colour, QColor(Qt::transparent));
        }
    }
}

TEST(HexColor, DefaultAlphaIsOpaqueAndComponentsAreExact) {
    const QColor c = colorWithHexString("#ff6565");
    EXPECT_FLOAT_EQ(c.alphaF(), 1.0f);
    EXPECT_FLOAT_EQ(c.redF(), 1.0f);
    // 0x65 is 101.
    EXPECT_NEAR(c.greenF(), 101.0 / 255.0, 1e-6);
    EXPECT_NEAR(c.blueF(), 101.0 / 255.0, 1e-6);
}

TEST(HexColor, WritesUpperCaseAndClampsComponentsOutsideTheRange) {
    struct Case {
        QColor colour;
        const char* text;
    };
    // 0.5 * 255 = 127.5 goes up to 128, which is 80 in hex; 100.5 goes up to 101, which is 65.
    const Case cases[] = {
        {colorWithHexString("#98f5ff"), "#98F5FF"},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), "#808080"},
        {QColor::fromRgbF(0, 0, 0), "#000000"},
        {QColor(Qt::transparent), "#000000"},
        // Rounding is half away from zero: 0.5/255 above a level goes up.
        {QColor::fromRgbF(100.5f / 255.0f, 0, 0), "#650000"},
        // Extended RGB keeps values outside 0..1; a stored colour must still
        // read back.
        {QColor::fromRgbF(1.5f, -0.25f, 0.0f), "#FF0000"},
        {QColor::fromRgbF(-3.0f, 2.0f, 1.0f), "#00FFFF"},
        {QColor::fromHsvF(0.0f, 1.0f, 1.0f), "#FF0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexStringFromColor(c.colour), QString::fromLatin1(c.text));
        EXPECT_TRUE(parseHexColor(hexStringFromColor(c.colour)).has_value());
    }
}

TEST(HexColor, EveryLevelOfEveryChannelRoundTrips) {
    for (int level = 0; level < 256; ++level) {
        for (int channel = 0; channel < 3; ++channel) {
            // The two other channels stay at 7, so a mix-up of channels shows at every level but 7
            // itself.
            const QRgb rgb = qRgb(channel == 0 ? level : 7, channel == 1 ? level : 7, channel == 2 ? level : 7);
            const QColor colour = QColor::fromRgbF(qRed(rgb) / 255.0f, qGreen(rgb) / 255.0f, qBlue(rgb) / 255.0f);
            const QString text = hexStringFromColor(colour);
            ASSERT_EQ(parseHexColor(text), rgb) << text.toStdString();
            ASSERT_EQ(hexStringFromColor(colorWithHexString(text)), text);
        }
    }
}

// colorWithRGB ignores the top byte and takes alpha as an argument: 0xff123456 with 0.0 ends fully
// transparent. colorWithRGBA reads alpha from that top byte, so its order is alpha, red, green,
// blue.
TEST(HexColor, IntegerForms) {
    EXPECT_EQ(colorWithRGB(0x123456).rgba(), qRgba(0x12, 0x34, 0x56, 0xff));
    EXPECT_EQ(colorWithRGB(0xff123456, 0.0).rgba(), qRgba(0x12, 0x34, 0x56, 0));
    EXPECT_EQ(colorWithRGBA(0x80123456).rgba(), qRgba(0x12, 0x34, 0x56, 0x80));
}
