#pragma once
// The zoom arithmetic of the document view: zoom steps, the zoom box's
// titles and the scales they stand for. Plain functions so the tool bar,
// the menus and the custom zoom dialog agree on them.

#include <optional>
#include <string>

namespace docview {

inline constexpr double kMaxZoomStep = 16;
inline constexpr double kMinZoomStep = 0.25;
// 8.33 % has always been the single-precision value 0.0833f.
inline constexpr double kZoom833 = static_cast<double>(0.0833f);

// One step in: × 1.25 up to 16. At exactly 16 nothing happens (nothing).
std::optional<double> zoomInScale(double scale);
// One step out: × 0.8f down to 0.25. At exactly 0.25 nothing happens.
std::optional<double> zoomOutScale(double scale);

// "%d%%" of the scale × 100, truncated ("156%", "80%", "8%").
std::string zoomTitle(double scale);

// What a zoom box title asks for.
struct ZoomChoice {
    enum Kind { FitPage, ActualSize, FitWidth, FixedScale } kind = FixedScale;
    double scale = 1.0;  // for FixedScale
};
// "适合页面" and "适合内容" fit the page, "实际大小" is actual size, "适合宽度"
// toggles fit width; "8.33%" … "6400%" are fixed scales; "-" and any other
// text are the fixed scale 1.
ZoomChoice zoomChoiceForTitle(const std::string& title);

// The fourteen percentages of the zoom box and custom zoom dialog, in order.
extern const char* const kZoomPercentTitles[14];
// The scale each stands for (0.0833f for the first).
extern const double kZoomPercentScales[14];
// The item matching a scale, within the dialog's tolerances (1e-6 for
// 8.33 %, 1e-7 for the others); nothing when none matches.
std::optional<int> zoomItemForScale(double scale);

}  // namespace docview
