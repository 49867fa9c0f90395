/*
 * Tracks the DPI a dialog was last laid out for and rescales the dialog to a new DPI. The current
 * DPI is kept as a window property and falls back to the screen's vertical DPI until the first
 * rescale. RescaleDialog multiplies each child's position and size and the font height by new/old,
 * and keeps the scaled font in a second property so it can be deleted when replaced.
 */
#include "checkwyn/window/window_dpi_win32.h"

#include <vector>

namespace {

const wchar_t kDpiProperty[] = L"CheckwynDpi";
const wchar_t kFontProperty[] = L"CheckwynScaledFont";

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A zero or failed reading falls back to 96, the base that ScaledForDialog divides by.
    return dpi > 0 ? dpi : 96;
}

} // namespace

int DialogDpi(HWND dialog)
{
    const auto stored = reinterpret_cast<INT_PTR>(GetPropW(dialog, kDpiProperty));
    return stored > 0 ? static_cast<int>(stored) : ScreenDpi();
}

int ScaledForDialog(HWND dialog, int pixelsAt96)
{
    return MulDiv(pixelsAt96, DialogDpi(dialog), 96);
}

void RescaleDialog(HWND dialog, int newDpi, const RECT& suggested)
{
    const int oldDpi = DialogDpi(dialog);
    if (newDpi <= 0 || newDpi == oldDpi)
        return;
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
    // Heights scale by new/old: an lfHeight of -16 moving from 96 to 144 DPI becomes -24.
    font.lfHeight = MulDiv(font.lfHeight, newDpi, oldDpi);
    HFONT scaled = CreateFontIndirectW(&font);
    for (HWND child : children) {
        RECT r;
        GetWindowRect(child, &r);
        // Child rectangles are converted to dialog client coordinates before scaling, because
        // MoveWindow positions a child relative to its parent.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(child, MulDiv(r.left, newDpi, oldDpi), MulDiv(r.top, newDpi, oldDpi),
                   MulDiv(r.right - r.left, newDpi, oldDpi), MulDiv(r.bottom - r.top, newDpi, oldDpi), FALSE);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), FALSE);
    }
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), FALSE);
    // The font from the previous rescale is deleted only after the dialog and all its children
    // have been given the new one.
    if (HANDLE previous = RemovePropW(dialog, kFontProperty))
        DeleteObject(static_cast<HFONT>(previous));
    SetPropW(dialog, kFontProperty, scaled);
    SetPropW(dialog, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(newDpi)));
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
