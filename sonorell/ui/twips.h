// Sonorell lays its windows out in twips (1440 to the inch); the screen
// works in pixels at its own resolution.
#pragma once

#include <cmath>

namespace sonorell::ui {

constexpr int kTwipsPerInch = 1440;

inline int TwipsToPixels(double twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

// The smallest pixel count that covers the twips.
inline int TwipsToPixelsCeil(double twips, int dpi) {
    return static_cast<int>(std::ceil(twips * dpi / kTwipsPerInch));
}

inline double PixelsToTwips(int pixels, int dpi) {
    return static_cast<double>(pixels) * kTwipsPerInch / dpi;
}

}  // namespace sonorell::ui
