// The window's log: a list view that holds no items of its own (owner
// data) and draws each visible line itself (owner drawn, tabs expanded).
// An edit box pays for every line it takes in, and under Wine that cost
// more than passing a file from the ledger; here taking a batch of lines
// costs scanning and measuring them, and only the lines in view are drawn.
// Lines can be selected (click, Shift, Ctrl, Ctrl+A) and copied (Ctrl+C,
// Ctrl+Insert, the context menu, WM_COPY). Like the edit box before it,
// the control answers WM_GETTEXT, WM_GETTEXTLENGTH and EM_GETLINECOUNT
// with the log's text, for tools that read windows.
#pragma once

#include "checkwyn/window/log_lines.h"

#include <windows.h>

#include <string>
#include <string_view>

class CLogView {
public:
    // hList: the dialog's list view (report view, owner data, owner drawn
    // fixed, no column header); tabStop in dialog template units.
    void Attach(HWND hList, int tabStop);

    void Replace(std::string_view text);
    void Append(std::string_view text);
    void SetTail(std::string_view text);
    // Shows what changed: the count, the changed lines in view, the width
    // of the widest line; follows the end when the end was in view.
    void Show();

    // The list's parent passes every message here first: the list's
    // WM_DRAWITEM and WM_NOTIFY are handled (true, with the result).
    bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    void Draw(const DRAWITEMSTRUCT& item);
    bool OnNotify(const NMHDR& header, LRESULT& result);
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Copy();
    void SelectAll();
    void ShowMenu(LPARAM at);
    void MeasureFont();
    int Measure(HDC hDC, const std::wstring& line) const;
    // True when the column's width changed.
    bool FitColumn();

    CLogLines m_lines;
    HWND m_hList = nullptr;
    int m_nTabStopUnits = 0;
    int m_nTabPixels = 0;        // the tab stop with the list's font
    int m_nBaseWidth = 0;        // the font's average character width
    int m_nWidest = 0;           // the widest line measured, in pixels
    std::size_t m_nShown = 0;    // lines the list was last told of
    std::size_t m_nMeasured = 0; // lines before this one are measured and final
    bool m_bReplaced = true;
};
