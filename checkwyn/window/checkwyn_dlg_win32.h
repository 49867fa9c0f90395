// Checkwyn's main dialog: the folder box and Browse, the log box, the
// progress bar, Start (pause, continue) and Close (cancel); it accepts
// dropped files and a path on the command line, and is the run's view.
#pragma once

#include "checkwyn/window/dialog_win32.h"
#include "checkwyn/run/verify_run.h"
#include "checkwyn/run/verify_view.h"
#include "checkwyn/window/log_view_win32.h"
#include "checkwyn/window/view_updates.h"

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

class CCheckwynDlg : public CDialog, private IVerifyView {
public:
    explicit CCheckwynDlg(HWND hParent = nullptr);
    // Never lets the dialog go while a worker still uses it as its view.
    ~CCheckwynDlg() override;

    std::wstring m_strCmdLine; // the command line after the program name

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();
    HICON OnQueryDragIcon() const { return m_hIcon; }
    void OnBrowse();
    void OnDropFiles(HDROP hDropInfo);
    void OnSize(UINT nType);
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) const;

    // IVerifyView, called from the worker (and from this thread on pause).
    void ShowLog(const std::string& text, bool bReplace) override;
    void ShowInProgress(const std::string& lines) override;
    void SetProgress(int value, bool bReset) override;
    void ShowState(RunState state) override;
    void RunRefused(const std::string& why) override;
    void RunEnded(const RunTotals& totals) override;
    void Wake(bool bMustWake);
    // Shows what the run asked for, on the window's thread.
    void ApplyViewUpdates();
    // The log holds the run log, then the lines of the files being checked
    // now; only the latter part is ever replaced.
    void SetLogText(const std::string& text);
    // The notices joined into lines, and emptied.
    std::string TakeNotices();

    CViewUpdates m_updates;
    // --ledger, --report: kept for every run of this window; declared
    // before the run, which uses them until it has ended.
    std::unique_ptr<CRunRecords> m_pRecords;
    // The path list, the run state and the pause (a condition variable the
    // workers wait on) live in the run.
    CVerifyRun m_run{*this};
    DWORD m_nWindowThread = 0;
    ULONGLONG m_nLastRefresh = 0; // when the run's changes were last shown
    ULONGLONG m_nRestMs = 40;     // the least time until the next time
    CLogView m_log;
    // Lines about the command line's names (not found, not a FLAC file),
    // shown before the log of the run they start.
    std::vector<std::string> m_notices;
    // What the last run from the command line or a drop was given: Start
    // with an empty folder box checks it again.
    std::vector<std::string> m_lastNames;

    HWND m_btnStart = nullptr;
    HWND m_btnClose = nullptr;
    HWND m_editPath = nullptr;
    HWND m_btnBrowse = nullptr;
    HWND m_progress = nullptr;
    BOOL m_bLayoutReady = FALSE;
    HICON m_hIcon = nullptr;
    HICON m_hIconSmall = nullptr;
    RECT m_rcLastWindow = {};
};

// The window's own message that says: the run has something to show.
inline constexpr UINT WM_CHECKWYN_VIEW = WM_APP + 1;
