#include "sonorell/dialogs/centring.h"

namespace sonorell {

long HalfRoundedToEven(long doubled) {
    // Floor division keeps negative positions (a screen left of the primary
    // one) on the same rule.
    long half = doubled / 2;
    long rest = doubled % 2;
    if (rest < 0) {
        half -= 1;
        rest += 2;
    }
    if (rest == 1 && half % 2 != 0) half += 1;  // exactly .5: go to the even neighbour
    return half;
}

namespace {

long CentreAlong(long ownerStart, long ownerExtent, long dialogExtent) {
    return HalfRoundedToEven(2 * ownerStart + ownerExtent - dialogExtent);
}

}  // namespace

ScreenPoint CentreOverOwner(const ScreenRect& owner, const ScreenRect& dialog) {
    return {CentreAlong(owner.left, owner.right - owner.left, dialog.right - dialog.left),
            CentreAlong(owner.top, owner.bottom - owner.top, dialog.bottom - dialog.top)};
}

ScreenPoint CentreOnScreen(long screenWidth, long screenHeight, const ScreenRect& dialog) {
    return {CentreAlong(0, screenWidth, dialog.right - dialog.left),
            CentreAlong(0, screenHeight, dialog.bottom - dialog.top)};
}

}  // namespace sonorell
