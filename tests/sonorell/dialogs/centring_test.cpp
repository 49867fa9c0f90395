/*
 * Checks the rounding and centring arithmetic behind dialog placement against tables of inputs and
 * expected points. HalfRoundedToEven is tested alone with doubled values. CentreOverOwner and
 * CentreOnScreen take rectangles built by Rect, and odd sizes make the half pixels decide the
 * result. Each row runs under SCOPED_TRACE or a streamed label, so a failure names its row.
 */
#include "sonorell/dialogs/centring.h"

#include <gtest/gtest.h>

namespace sonorell {
namespace {

// Each case expects doubled/2 with exact halves rounded to the even neighbour. For example 3 gives
// 1.5, which becomes 2; 5 gives 2.5, which becomes 2; 7 gives 3.5, which becomes 4. Negatives
// mirror this: -1 gives -0.5, which becomes 0, and -3 gives -1.5, which becomes -2.
TEST(HalfRoundedToEven, ExactHalvesGoToTheEvenNeighbour) {
    const struct {
        long doubled;
        long half;
    } cases[] = {{0, 0},   {2, 1},   {1, 0},  {3, 2},   {5, 2},   {7, 4},
                 {49, 24}, {51, 26}, {-1, 0}, {-3, -2}, {-5, -2}, {-4, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doubled);
        EXPECT_EQ(HalfRoundedToEven(c.doubled), c.half);
    }
}

// Turns width and height into the right and bottom edges of ScreenRect, so Rect(0, 0, 101, 101)
// ends at 101.
ScreenRect Rect(long left, long top, long width, long height) {
    return {left, top, left + width, top + height};
}

// The expected points are not clamped. The owner left of the primary screen gives -800 + 200.5 -
// 50 = -649.5, rounded to -650. The larger dialog lands exactly at 100 + 100 - 200 = 0.
TEST(CentreOverOwner, Table) {
    const struct {
        const char* label;
        ScreenRect owner;
        ScreenRect dialog;
        ScreenPoint at;
    } cases[] = {
        // 0 + 50.5 - 25 = 25.5, rounded to the even 26.
        {"owner 101 wide", Rect(0, 0, 101, 101), Rect(500, 500, 50, 50), {26, 26}},
        // 0 + 49.5 - 25 = 24.5, rounded to the even 24.
        {"owner 99 wide", Rect(0, 0, 99, 99), Rect(7, 9, 50, 50), {24, 24}},
        {"even sizes", Rect(100, 200, 600, 400), Rect(0, 0, 300, 200), {250, 300}},
        // 10 + 50.5 - 20.5 = 40 exactly: both halves keep their fractions.
        {"two halves make a whole", Rect(10, 10, 101, 101), Rect(0, 0, 41, 41), {40, 40}},
        {"dialog larger than owner", Rect(100, 100, 200, 100), Rect(0, 0, 400, 300), {0, 0}},
        {"owner left of the primary screen", Rect(-800, -600, 401, 301), Rect(0, 0, 100, 100), {-650, -500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScreenPoint at = CentreOverOwner(c.owner, c.dialog);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

// Only the dialog's size counts, not its position: Rect(33, 44, 400, 300) gives 512 - 200 = 312
// across. A dialog larger than the screen gets negative points: 400 - 500 = -100.
TEST(CentreOnScreen, Table) {
    const struct {
        long width, height;
        ScreenRect dialog;
        ScreenPoint at;
    } cases[] = {
        {1280, 1024, Rect(0, 0, 563, 419), {358, 302}},  // 640 - 281.5 = 358.5 -> 358; 512 - 209.5 = 302.5 -> 302
        {1024, 768, Rect(33, 44, 400, 300), {312, 234}},
        {1024, 768, Rect(0, 0, 401, 301), {312, 234}},  // 311.5 -> 312; 233.5 -> 234
        {800, 600, Rect(0, 0, 1000, 700), {-100, -50}},
    };
    for (const auto& c : cases) {
        const ScreenPoint at = CentreOnScreen(c.width, c.height, c.dialog);
        EXPECT_EQ(at.x, c.at.x) << c.width << "x" << c.height;
        EXPECT_EQ(at.y, c.at.y) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace sonorell
