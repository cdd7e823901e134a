#pragma once
// The screen scale: device pixels per point of every on-screen page render.
// 4.0 until the shell stores the primary screen's device pixel ratio at
// start-up; printing uses its own fixed 4.0 and never reads this.

namespace pages {

float screenScale();
// Values that are not finite or not positive are ignored.
void setScreenScale(float scale);

inline constexpr float kDefaultScreenScale = 4.0f;
inline constexpr float kPrintScale = 4.0f;

}  // namespace pages
