// The window's log outside the dialog: a top-level window holding a list
// of the dialog's styles, attached to a CLogView, for tests and figures.
#pragma once

#include "checkwyn/window/log_view_win32.h"

#include <windows.h>

class CLogHost {
public:
    // A list of width x height pixels in a visible window, in the font the
    // dialog uses, with the log's tab stop.
    CLogHost(int width, int height);
    ~CLogHost();
    CLogHost(const CLogHost&) = delete;
    CLogHost& operator=(const CLogHost&) = delete;

    CLogView& Log() { return m_log; }
    HWND List() const { return m_hList; }
    HWND Window() const { return m_hTop; }

private:
    static LRESULT CALLBACK HostProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    CLogView m_log;
    HWND m_hTop = nullptr;
    HWND m_hList = nullptr;
    HFONT m_hFont = nullptr;
};

// Handles the window messages waiting on this thread.
void PumpWindowMessages();
