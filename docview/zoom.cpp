/*
 * Steps a zoom scale up or down and translates between scales and their titles. The two tables run
 * in parallel: one index stands for the same zoom in both, so they must be changed together. No
 * function keeps state, and an empty optional means that there is no step to take or no item that
 * matches.
 */
#include "docview/zoom.h"

#include <cmath>
#include <cstdio>

namespace docview {

const char* const kZoomPercentTitles[14] = {"8.33%", "12.5%", "25%",  "50%",  "75%",   "100%",  "125%",
                                            "150%",  "200%",  "400%", "800%", "1600%", "3200%", "6400%"};
const double kZoomPercentScales[14] = {kZoom833, 0.125, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8, 16, 32, 64};

std::optional<double> zoomInScale(double scale) {
    if (scale == kMaxZoomStep)
        return std::nullopt;
    const double next = scale * 1.25;
    return next < kMaxZoomStep ? next : kMaxZoomStep;
}

std::optional<double> zoomOutScale(double scale) {
    if (scale == kMinZoomStep)
        return std::nullopt;
    // The factor has always been 0.8 in single precision; keeping it keeps
    // the titles users see (80 %, 64 %, …) the same.
    if (scale * 0.8 > kMinZoomStep)
        return scale * static_cast<double>(0.8f);
    // 0.3 × 0.8 is 0.24, below the floor, so the step lands on 0.25 itself; the exact comparison
    // above then stops the next one.
    return kMinZoomStep;
}

std::string zoomTitle(double scale) {
    const double percent = scale * 100;
    long long whole = 0;
    // Converting a NaN, an infinity or a value too large for the integer is undefined, so those
    // give "0%".
    if (std::isfinite(percent) && std::fabs(percent) < 1e15)
        whole = static_cast<long long>(percent);
    char text[32];
    std::snprintf(text, sizeof text, "%lld%%", whole);
    return text;
}

ZoomChoice zoomChoiceForTitle(const std::string& title) {
    if (title == "适合页面" || title == "适合内容")
        return {ZoomChoice::FitPage, 1.0};
    if (title == "实际大小")
        return {ZoomChoice::ActualSize, 1.0};
    if (title == "适合宽度")
        return {ZoomChoice::FitWidth, 1.0};
    for (int i = 0; i < 14; ++i)
        if (title == kZoomPercentTitles[i])
            return {ZoomChoice::FixedScale, kZoomPercentScales[i]};
    return {ZoomChoice::FixedScale, 1.0};
}

std::optional<int> zoomItemForScale(double scale) {
    if (std::fabs(scale - kZoom833) < 0.000001)
        return 0;
    for (int i = 1; i < 14; ++i)
        if (std::fabs(scale - kZoomPercentScales[i]) < 0.0000001)
            return i;
    return std::nullopt;
}

}  // namespace docview
