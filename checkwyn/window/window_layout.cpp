#include "checkwyn/window/window_layout.h"

#include "checkwyn/window/checkwyn_ids.h"

const EdgeRule kCheckwynLayout[6] = {
    // id               left   top    right  bottom
    {IDC_EDIT_PATH, false, false, true, false}, // stretches with the width
    {IDC_BROWSE, true, false, true, false},     // follows the right edge
    {IDC_LOG, false, false, true, true},        // stretches both ways
    {IDC_PROGRESS, false, true, true, true},    // wider, follows the bottom
    {IDC_START, true, true, true, true},        // follows the bottom right corner
    {IDC_CLOSE, true, true, true, true},
};

LayoutRect MoveEdges(const LayoutRect& rect, const EdgeRule& rule, int dx, int dy)
{
    LayoutRect moved = rect;
    if (rule.leftX)
        moved.left += dx;
    if (rule.topY)
        moved.top += dy;
    if (rule.rightX)
        moved.right += dx;
    if (rule.bottomY)
        moved.bottom += dy;
    return moved;
}
