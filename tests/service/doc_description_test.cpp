#include "service/doc_description.h"

#include <gtest/gtest.h>

namespace {

using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;
using service::readDocDescription;

struct ShapeCase {
    const char* name;
    std::string xml;
    PlistDict expected;
};

class DescriptionShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(DescriptionShapeTest, RootChildrenBecomeADictionary) {
    const auto dict = readDocDescription(GetParam().xml);
    ASSERT_TRUE(dict);
    EXPECT_EQ(PlistValue(*dict), PlistValue(GetParam().expected)) << platform::plistXml(*dict);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DescriptionShapeTest,
    ::testing::Values(
        ShapeCase{"texts", "<?xml version=\"1.0\"?><root><p_code>abc</p_code><p_name> 标题 </p_name><empty/></root>",
                  {{"p_code", "abc"}, {"p_name", "标题"}, {"empty", ""}}},
        // Attributes with "_", children by name, own text as "__text".
        ShapeCase{"group",
                  "<r><p_struct><h n=\"1\">2048</h><p n=\"1\"><w>600</w><e>1</e></p></p_struct></r>",
                  {{"p_struct", PlistDict{{"h", PlistDict{{"_n", "1"}, {"__text", "2048"}}},
                                          {"p", PlistDict{{"_n", "1"}, {"w", "600"}, {"e", "1"}}}}}}},
        // A repeated name is a list in document order, wherever the others stand.
        ShapeCase{"repeated",
                  "<r><s><h n=\"1\">10</h><p n=\"1\"/><h n=\"2\">20</h><h n=\"3\">30</h></s></r>",
                  {{"s", PlistDict{{"h", PlistArray{PlistDict{{"_n", "1"}, {"__text", "10"}},
                                                    PlistDict{{"_n", "2"}, {"__text", "20"}},
                                                    PlistDict{{"_n", "3"}, {"__text", "30"}}}},
                                   {"p", PlistDict{{"_n", "1"}}}}}}},
        // Blank text between elements is no text; CDATA is.
        ShapeCase{"blanks", "<r>\n  <a>\n    <b>x</b>\n  </a>\n  <c><![CDATA[<y>]]></c>\n</r>",
                  {{"a", PlistDict{{"b", "x"}}}, {"c", "<y>"}}},
        // The service's texts carry U+0002; it parses and stays.
        ShapeCase{"control-character", "<r><t>a\x02" "b</t></r>", {{"t", "a\x02" "b"}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

TEST(DescriptionTest, BadXmlGivesNothing) {
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    for (int i = 0; i < 200; ++i)
        deep += "</a>";
    const std::string huge = "<r><a>" + std::string(service::kMaxDescriptionSize, 'x') + "</a></r>";
    for (const std::string& bad : {std::string(), std::string("not xml"), std::string("<r><a></r>"),
                                   std::string("<?xml version=\"1.0\"?>"), std::string("<r><a>x</a>"), deep, huge})
        EXPECT_FALSE(readDocDescription(bad)) << bad.substr(0, 40);
    // Deep but within the bound still reads.
    EXPECT_TRUE(readDocDescription("<r><a><b><c><d>x</d></c></b></a></r>"));
}

TEST(DescriptionTest, Utf8IsCheckedStrictly) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"中文 \x02 text", true},
        {"\xF0\x9F\x98\x80", true},            // U+1F600
        {"\x80", false},                       // lone continuation
        {"\xC0\x80", false},                   // overlong NUL
        {"\xE0\x80\x80", false},               // overlong
        {"\xED\xA0\x80", false},               // surrogate
        {"\xF4\x90\x80\x80", false},           // past U+10FFFF
        {"\xE4\xB8", false},                   // cut short
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service::isValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_FALSE(service::descriptionText("<r>\xFF</r>"));
}

TEST(DescriptionTest, TheKnownHeadingLosesOneComma) {
    const std::string heading = "五、交易所层面-深交所主板、中小板\x02的审议程序要求";
    const std::string fixed = "五、交易所层面-深交所主板中小板\x02的审议程序要求";
    EXPECT_EQ(service::fixKnownHeading("<t>" + heading + "</t><u>" + heading + "</u>"),
              "<t>" + fixed + "</t><u>" + fixed + "</u>");
    // Near misses stay as they are: without the control character, or another heading.
    for (const std::string& other : {std::string("五、交易所层面-深交所主板、中小板的审议程序要求"),
                                     std::string("四、交易所层面-深交所主板、中小板\x02的审议程序要求"), fixed})
        EXPECT_EQ(service::fixKnownHeading(other), other);
    const auto text = service::descriptionText("<r><t>" + heading + "</t></r>");
    ASSERT_TRUE(text);
    const auto dict = readDocDescription(*text);
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict->at("t").asString(), fixed);
}

TEST(DescriptionTest, OnlyPlainCodesNameFolders) {
    for (const char* good : {"abc", "a.b", "...", "文档-12"})
        EXPECT_TRUE(service::isPlainDocumentCode(good)) << good;
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", "/abs", std::string("a\0b", 3)})
        EXPECT_FALSE(service::isPlainDocumentCode(bad)) << bad;
    EXPECT_EQ(service::descriptionCode({{"p_code", "abc"}}), "abc");
    EXPECT_FALSE(service::descriptionCode({{"p_code", "../x"}}));
    EXPECT_FALSE(service::descriptionCode({{"p_name", "x"}}));
    // Split into several elements, the code is a list, not a name.
    EXPECT_FALSE(service::descriptionCode(*readDocDescription("<r><p_code>a</p_code><p_code>b</p_code></r>")));
}

}  // namespace
