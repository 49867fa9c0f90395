// How the verifier window's controls follow a change of the window's size:
// each control moves some of its edges by the change in width (dx) or height
// (dy) of the outer window rectangle, so it keeps its distances to the right
// and bottom edges.
#pragma once

struct LayoutRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const LayoutRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Which edges follow the width (dx) and which the height (dy).
struct EdgeRule {
    int id;
    bool leftX, topY, rightX, bottomY;
};

// The controls in the order they are moved.
extern const EdgeRule kCheckwynLayout[6];

LayoutRect MoveEdges(const LayoutRect& rect, const EdgeRule& rule, int dx, int dy);

// The smallest window the user can drag the frame to, in pixels.
inline constexpr int kMinTrackWidth = 320;
inline constexpr int kMinTrackHeight = 240;
