// The size a control's text takes in the font the control draws it with,
// for the tests that check that texts fit their controls; shared by the
// tests of both programs.
#pragma once

#include <windows.h>

#include <string>

#include "common/window_text_win32.h"

namespace common::testing {

inline SIZE TextExtent(HWND control) {
    const std::wstring text = common::WindowText(control);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return extent;
}

}  // namespace common::testing
