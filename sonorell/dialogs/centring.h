// Where a dialog goes when it is centred over its owner or on the screen.
#pragma once

namespace sonorell {

struct ScreenRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

struct ScreenPoint {
    long x = 0;
    long y = 0;

    bool operator==(const ScreenPoint& other) const { return x == other.x && y == other.y; }
};

// Half of an integer count, rounded to the nearest integer with an exact
// half going to the even neighbour (so 51 / 2 gives 26 and 49 / 2 gives 24).
long HalfRoundedToEven(long doubled);

// Top-left corner that puts `dialog` in the middle of `owner`:
// owner.left + ownerWidth / 2 - dialogWidth / 2, and likewise down, with the
// halves kept exact and only the sum rounded (half to even).
ScreenPoint CentreOverOwner(const ScreenRect& owner, const ScreenRect& dialog);

// Top-left corner that puts `dialog` in the middle of a screen of the given
// size in pixels.
ScreenPoint CentreOnScreen(long screenWidth, long screenHeight, const ScreenRect& dialog);

}  // namespace sonorell
