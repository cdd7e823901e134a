#include "engine/pages/screen_scale.h"

#include <atomic>
#include <cmath>

namespace pages {
namespace {

// Read on the MuPDF queue while the GUI thread may set it.
std::atomic<float> g_screenScale{kDefaultScreenScale};

}  // namespace

float screenScale() {
    return g_screenScale.load(std::memory_order_relaxed);
}

void setScreenScale(float scale) {
    if (std::isfinite(scale) && scale > 0)
        g_screenScale.store(scale, std::memory_order_relaxed);
}

}  // namespace pages
