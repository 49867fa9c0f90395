// Checkwyn's dialog hosted in the test's own process, on a thread of its
// own (with the common controls and COM set up as the program sets them
// up), so that a test can send it what only its own process can make (an
// HDROP) and read it as the program's user would see it.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

class CHostedCheckwyn {
public:
    // `cmdLine` is the command line after the program name. Returns once
    // the dialog is there (Dialog() is null when it did not appear).
    explicit CHostedCheckwyn(const std::wstring& cmdLine);
    // Closes the dialog (again while a run is still ending) and waits for
    // its thread.
    ~CHostedCheckwyn();
    CHostedCheckwyn(const CHostedCheckwyn&) = delete;
    CHostedCheckwyn& operator=(const CHostedCheckwyn&) = delete;

    HWND Dialog() const { return m_hDlg; }

private:
    std::thread m_thread;
    std::atomic<bool> m_bClosed{false};
    HWND m_hDlg = nullptr;
};
