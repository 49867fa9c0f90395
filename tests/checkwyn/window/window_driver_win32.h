// Drives Checkwyn's real dialog from outside, as a user's actions reach it:
// starts checkwyn.exe, finds its dialog, reads control texts with
// WM_GETTEXT, presses buttons, drops files, resizes the window.
#pragma once

#include <windows.h>

#include "tests/common/process_windows_win32.h"

#include <functional>
#include <string>
#include <vector>

// checkwyn.exe as Windows sees it.
std::wstring CheckwynExePath();

class CCheckwynProcess {
public:
    // `arguments` is the command line after the program name, as it stands.
    explicit CCheckwynProcess(const std::wstring& arguments);
    // Closes a window that is still there, and ends the process if it must.
    ~CCheckwynProcess();
    CCheckwynProcess(const CCheckwynProcess&) = delete;
    CCheckwynProcess& operator=(const CCheckwynProcess&) = delete;

    bool Started() const { return m_process.hProcess != nullptr; }
    // The main dialog (null when it did not appear within the time).
    HWND Dialog() const { return m_hDlg; }
    DWORD ProcessId() const { return m_process.dwProcessId; }
    bool HasExited(DWORD waitMs = 0) const;

private:
    PROCESS_INFORMATION m_process = {};
    HWND m_hDlg = nullptr;
};

// Polls until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000, DWORD pollMs = 5);

std::wstring Text(HWND hWnd);
std::wstring ItemText(HWND hDlg, int id);
// A button's click; Click waits for the handler, PostClick does not.
void Click(HWND hDlg, int id);
void PostClick(HWND hDlg, int id);
// The dialog's close command (close box, Alt+F4).
void SendClose(HWND hDlg);
int ProgressPos(HWND hDlg);
int ProgressHigh(HWND hDlg);

// WM_DROPFILES with an HDROP built here (DROPFILES and wide names).
void PostDrop(HWND hWnd, const std::vector<std::wstring>& names);

// A control's rectangle in its dialog's client coordinates.
RECT ItemRect(HWND hDlg, int id);
RECT WindowRectOf(HWND hWnd);

// The Checkwyn dialog among a process's windows.
HWND FindCheckwynDialog(DWORD processId);
// Selects the item with this name under the top of a folder browser's tree
// (the desktop's folders), in another process.
bool SelectInFolderBrowser(HWND hBrowser, const std::wstring& itemName);

// Top-level windows of a process with the given class (e.g. "#32770").
using common::testing::WindowsOfProcess;

// The two button texts as "ok|cancel", each as the English word of the
// state it shows ("Start|Close"), whatever the window's language.
std::wstring ButtonTexts(HWND hDlg);
// The two button texts as the window shows them.
std::wstring ShownButtonTexts(HWND hDlg);
// The run is over: the buttons show "Start" and "Close" and the log holds a
// summary as its last line.
bool RunFinished(HWND hDlg);
