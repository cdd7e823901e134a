// The lists and preferences a document view reads: page sizes of online
// documents, the default zoom and the stored window size, damaged or not.
#include "docview/document_settings.h"
#include "docview/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace docview;
using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;

namespace {

// Checks how stored lists and preferences become page sizes, a default zoom and a window size,
// with damaged values among them. Page lists are built as plist values, turned into XML by parse
// and read back by parsePageSizeList, so the tests cover the same bytes a file would hold. The
// zoom and window tests pass dictionaries straight to the functions, where an absent dictionary
// and an empty one are different inputs.
std::optional<std::vector<PageSize>> parse(const PlistValue& root) {
    const std::string xml = platform::plistValueXml(root);
    return parsePageSizeList(xml.data(), xml.size());
}

// Takes plist values of different types, so a page can carry text, numbers or something that is no
// size at all.
PlistDict page(PlistValue w, PlistValue h) { return {{"width", std::move(w)}, {"height", std::move(h)}}; }

TEST(PageSizeList, ReadsTextAndNumbersAndTurnsDamageIntoZero) {
    auto sizes = parse(PlistValue(PlistArray{
        page("595", "842"), page(612.5, std::int64_t(792)), page("-3", "nan"), page("1e39", " 10"),
        PlistValue("not a page"), page(PlistArray{}, true), page("12abc", "+7")}));
    ASSERT_TRUE(sizes);
    // Bad values become 0 one by one: "1e39" is beyond the range of a float, yet the " 10" beside
    // it still reads as 10. "12abc" gives its leading 12. An entry that is not a page stays in the
    // list as 0 x 0, so later pages keep their index.
    const std::vector<std::pair<double, double>> expected = {{595, 842}, {612.5, 792}, {0, 0}, {0, 10},
                                                             {0, 0},     {0, 0},       {12, 7}};
    ASSERT_EQ(sizes->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*sizes)[i].width, expected[i].first) << i;
        EXPECT_EQ((*sizes)[i].height, expected[i].second) << i;
    }
    // Single precision, as the list has always been read.
    auto odd = parse(PlistValue(PlistArray{page("595.3", "841.9")}));
    ASSERT_TRUE(odd);
    // The nearest float to 595.3 is about 595.299988, so comparing with the double 595.3 would
    // fail.
    EXPECT_EQ((*odd)[0].width, double(595.3f));
}

TEST(PageSizeList, ListsThatGiveNoSizes) {
    const std::string garbage = "<plist><array><dict><key>width";
    EXPECT_FALSE(parsePageSizeList(garbage.data(), garbage.size()));
    EXPECT_FALSE(parsePageSizeList(nullptr, 0));
    // An empty list counts as no list, the same as a dictionary at the root or a missing file.
    EXPECT_FALSE(parse(PlistValue(PlistArray{})));
    EXPECT_FALSE(parse(PlistValue(PlistDict{{"width", "1"}})));
    EXPECT_FALSE(readPageSizeList("/nonexistent/pageSize.plist"));
}

TEST(DefaultZoom, PreferencesTable) {
    struct Case {
        std::optional<PlistDict> prefs;
        // The zoom at which the page fills the width. It becomes the scale only for the fit-width
        // title: 1.7 gives 1.7, while 0 or infinity falls back to 1.25 at actual size.
        double fitWidth;
        double scale;
        int adapt;
        std::optional<std::string> title;
    } cases[] = {
        {std::nullopt, 2, 1.25, kFitPage, std::nullopt},
        {PlistDict{{"ombrelux-default-keepLocation", "NO"}, {"ombrelux-default-scale", "200%"}}, 2, 1.0, kActualSize,
         std::nullopt},
        {PlistDict{{"ombrelux-default-scale", "适合页面"}}, 2, 1.0, kFitPage, "适合页面"},
        {PlistDict{{"ombrelux-default-scale", "实际大小"}}, 2, 1.0, kActualSize, "实际大小"},
        {PlistDict{{"ombrelux-default-scale", "适合宽度"}}, 1.7, 1.7, kFitWidth, "适合宽度"},
        {PlistDict{{"ombrelux-default-scale", "适合宽度"}}, INFINITY, 1.25, kActualSize, "适合宽度"},
        {PlistDict{{"ombrelux-default-scale", "适合宽度"}}, 0, 1.25, kActualSize, "适合宽度"},
        {PlistDict{{"ombrelux-default-scale", "-"}}, 2, 1.0, kActualSize, "-"},
        {PlistDict{{"ombrelux-default-scale", "8.33%"}}, 2, 0.08330000191926956, kActualSize, "8.33%"},
        {PlistDict{{"ombrelux-default-scale", "6400%"}}, 2, 64, kActualSize, "6400%"},
        {PlistDict{{"ombrelux-default-scale", "300%"}}, 2, 1.25, kActualSize, "300%"},
        {PlistDict{{"ombrelux-default-scale", std::int64_t(3)}}, 2, 1.25, kActualSize, std::nullopt},
        {PlistDict{}, 2, 1.25, kActualSize, std::nullopt},
    };
    for (const Case& k : cases) {
        // With keepLocation "NO" a stored "200%" is ignored and the scale is 1.0. "300%" keeps its
        // title but gets 1.25, whereas "6400%" gives 64. No preferences at all means fit page; an
        // empty dictionary means actual size.
        const DefaultZoom z = defaultZoom(k.prefs, k.fitWidth);
        const std::string label = k.title.value_or("(none)");
        EXPECT_DOUBLE_EQ(z.scale, k.scale) << label;
        EXPECT_EQ(z.adaptType, k.adapt) << label;
        EXPECT_EQ(z.title, k.title) << label;
    }
    EXPECT_TRUE(keepsNoHistory(PlistDict{{"ombrelux-default-keephistory", "NO"}}));
    // The comparison is case sensitive: "no" does not count as "NO".
    EXPECT_FALSE(keepsNoHistory(PlistDict{{"ombrelux-default-keephistory", "no"}}));
    EXPECT_FALSE(keepsNoHistory(std::nullopt));
}

TEST(ScreenSize, StoredWindowSize) {
    EXPECT_EQ(screenSizeFromPlist(std::nullopt).width, 0);
    const ScreenSize s = screenSizeFromPlist(PlistDict{{"ombrelux-mainWidth", "1024.5"}, {"ombrelux-mainHeight", 700.0}});
    EXPECT_EQ(s.width, 1024.5);
    EXPECT_EQ(s.height, 700);
    // Infinite and negative sizes both read as 0, the same as nothing stored.
    const ScreenSize bad = screenSizeFromPlist(PlistDict{{"ombrelux-mainWidth", "inf"}, {"ombrelux-mainHeight", "-9"}});
    EXPECT_EQ(bad.width, 0);
    EXPECT_EQ(bad.height, 0);
}

}  // namespace
