// The window at the scale of the screen it is on: Windows tells a
// per-monitor aware window (WM_DPICHANGED) when it moved to a screen of
// another scale, and the window scales its controls and font itself.
#pragma once

#include <windows.h>

// Sent by Windows 8.1 and later (not in the headers for Windows 7).
constexpr UINT kWmDpiChanged = 0x02E0;

// The scale the window is laid out at now, in dots per inch.
int DialogDpi(HWND dialog);

// Scales every child's place and the font by newDpi / the old scale and
// puts the window where Windows suggests.
void RescaleDialog(HWND dialog, int newDpi, const RECT& suggested);

// A length in pixels at 96 dpi, at the window's scale.
int ScaledForDialog(HWND dialog, int pixelsAt96);
