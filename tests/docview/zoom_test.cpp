/*
 * Checks the zoom arithmetic as plain functions, without a window: the next scale for a step, the
 * percentage shown, the choice behind a box title and the dialog item for a scale. EXPECT_EQ
 * compares exactly, so expected zoom-out values use 0.8f widened to double.
 */
#include "docview/zoom.h"

#include <gtest/gtest.h>

using namespace docview;

TEST(Zoom, StepsStayWithinTheirBoundsAndStopAtThem) {
    // in multiplies by 1.25 and stops at 16, out multiplies by 0.8f and stops at 0.25. From 14,
    // 17.5 becomes 16; from 0.3, about 0.24 becomes 0.25. Each step limits only its own side:
    // 0.125 goes in to 0.15625, still below 0.25.
    struct Case {
        double from;
        std::optional<double> in, out;
    } cases[] = {
        {1.0, 1.25, double(0.8f)},
        {1.25, 1.5625, 1.25 * double(0.8f)},
        {16, std::nullopt, 16 * double(0.8f)},  // exactly 16: nothing at all
        {14, 16, 14 * double(0.8f)},
        {32, 16, 32 * double(0.8f)},            // pulled back from outside
        {0.25, 0.3125, std::nullopt},            // exactly 0.25: nothing at all
        {0.3, 0.375, 0.25},
        {0.125, 0.15625, 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoomInScale(c.from), c.in) << c.from;
        EXPECT_EQ(zoomOutScale(c.from), c.out) << c.from;
    }
}

TEST(Zoom, TitlesTruncateThePercentage) {
    // 0.125 is 12.5 percent and shows 12%; rounding up would give 13%.
    struct Case {
        double scale;
        const char* title;
    } cases[] = {
        {1.0, "100%"}, {1.5625, "156%"}, {double(0.8f), "80%"}, {kZoom833, "8%"}, {0.125, "12%"}, {64, "6400%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomTitle(c.scale), c.title) << c.scale;
}

TEST(Zoom, ChoicesForTheBoxTitles) {
    // A title that is no listed percentage, such as 33% or an empty one, falls back to a fixed
    // scale of 1.
    struct Case {
        const char* title;
        ZoomChoice::Kind kind;
        double scale;
    } cases[] = {
        {"适合页面", ZoomChoice::FitPage, 1},     {"适合内容", ZoomChoice::FitPage, 1},
        {"实际大小", ZoomChoice::ActualSize, 1},  {"适合宽度", ZoomChoice::FitWidth, 1},
        {"-", ZoomChoice::FixedScale, 1},         {"8.33%", ZoomChoice::FixedScale, kZoom833},
        {"12.5%", ZoomChoice::FixedScale, 0.125}, {"6400%", ZoomChoice::FixedScale, 64},
        {"33%", ZoomChoice::FixedScale, 1},       {"", ZoomChoice::FixedScale, 1},
    };
    for (const auto& c : cases) {
        const ZoomChoice choice = zoomChoiceForTitle(c.title);
        EXPECT_EQ(choice.kind, c.kind) << c.title;
        EXPECT_EQ(choice.scale, c.scale) << c.title;
    }
}

TEST(Zoom, DialogItemForAScale) {
    EXPECT_EQ(zoomItemForScale(kZoom833), 0);
    EXPECT_EQ(zoomItemForScale(0.0833), 0) << "within a millionth";
    EXPECT_EQ(zoomItemForScale(1.0), 5);
    EXPECT_EQ(zoomItemForScale(64), 13);
    EXPECT_EQ(zoomItemForScale(0.33), std::nullopt);
    EXPECT_EQ(zoomItemForScale(1.0000002), std::nullopt) << "beyond the tenth-millionth tolerance";
}
