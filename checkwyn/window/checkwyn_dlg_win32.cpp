#include "checkwyn/window/checkwyn_dlg_win32.h"

#include "checkwyn/window/button_texts.h"
#include "checkwyn/window/checkwyn_ids.h"
#include "checkwyn/core/run_log.h"
#include "checkwyn/run/run_collection.h"
#include "common/drop_files_win32.h"
#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "checkwyn/window/window_command_line.h"
#include "checkwyn/window/window_layout.h"
#include "checkwyn/window/window_language_win32.h"
#include "checkwyn/window/window_dpi_win32.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace {

// The log's tab stop, in dialog template units: it lines up the paths after
// the bracketed file numbers.
constexpr int kLogTabStop = 40;

// Between two refreshes with the run's changes the window rests at least
// this long (pause and continue show at once). Under Wine a refresh of the
// log box and the bar costs several milliseconds; refreshing after every
// frame kept the window's thread busy all the time, so clicks waited and
// the drawing took processor time from the files being checked. A refresh
// that took long (many lines at once) earns a longer rest, up to a limit,
// so that the window's thread never takes more than about a fifth of the
// time while files are checked.
constexpr ULONGLONG kRefreshMs = 40;
constexpr ULONGLONG kRestPerRefreshCost = 4;
constexpr ULONGLONG kLongestRestMs = 250;
constexpr UINT_PTR kRefreshTimer = 1;

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class CWaitCursor {
public:
    CWaitCursor() : m_hOld(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_hOld); }

private:
    HCURSOR m_hOld;
};

} // namespace

CCheckwynDlg::CCheckwynDlg(HWND hParent) : CDialog(IDD_CHECKWYN_DIALOG, hParent)
{
    const HINSTANCE hInstance = GetModuleHandleW(nullptr);
    m_hIcon = LoadIconW(hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    m_hIconSmall = static_cast<HICON>(LoadImageW(hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

CCheckwynDlg::~CCheckwynDlg()
{
    m_run.Cancel();
    m_run.WaitForEnd();
    if (m_hIconSmall)
        DestroyIcon(m_hIconSmall);
}

BOOL CCheckwynDlg::OnInitDialog()
{
    m_nWindowThread = GetCurrentThreadId();
    m_btnStart = GetDlgItem(IDC_START);
    m_btnClose = GetDlgItem(IDC_CLOSE);
    m_editPath = GetDlgItem(IDC_EDIT_PATH);
    m_btnBrowse = GetDlgItem(IDC_BROWSE);
    m_progress = GetDlgItem(IDC_PROGRESS);
    ShowFirstTexts(m_hWnd);

    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIconSmall ? m_hIconSmall : m_hIcon));

    m_log.Attach(GetDlgItem(IDC_LOG), kLogTabStop);

    DragAcceptFiles(m_hWnd, TRUE);

    // The options and paths that checkwyn-cli takes; without --jobs, one
    // file per processor.
    const CheckwynOptions options = ParseWindowCommandLine(common::WideToUtf8(m_strCmdLine), PlatformFileSystem());
    switch (options.action) {
    case CheckwynOptions::Action::Help:
        SetLogText(WithCrLf(UsageText("checkwyn")));
        break;
    case CheckwynOptions::Action::Version:
        SetLogText(std::string("checkwyn ") + CHECKWYN_VERSION);
        break;
    case CheckwynOptions::Action::UsageError:
        SetLogText(options.error);
        break;
    case CheckwynOptions::Action::Verify:
        m_run.SetJobs(options.jobs);
        m_run.SetStrict(options.bStrict);
        if (options.HasRecords()) {
            m_pRecords = std::make_unique<CRunRecords>(RecordOptionsOf(options));
            // Set even when they cannot be used: every start then says why
            // and checks nothing, and the window stays open.
            m_run.SetRecords(m_pRecords.get());
            std::string error;
            if (!m_pRecords->Open(error)) {
                SetLogText(WithCrLf(error));
                break;
            }
        }
        // Names that give nothing to check are said before the run's log
        // (they are set here, and shown with the run's first look).
        m_lastNames = options.paths;
        if (CollectCommandLine(PlatformFileSystem(), options.paths, m_run, m_notices))
            m_run.StartRun();
        else if (!m_notices.empty())
            SetLogText(TakeNotices());
        break;
    }

    GetWindowRect(m_hWnd, &m_rcLastWindow);
    m_bLayoutReady = TRUE;
    return TRUE;
}

void CCheckwynDlg::OnOK()
{
    if (m_run.IsBusy()) {
        m_run.PauseOrContinue();
        return;
    }
    const std::wstring folder = GetDlgItemText(IDC_EDIT_PATH);
    // A run that ended may still be finishing its last calls; the next run
    // waits for it inside StartRun.
    if (!folder.empty()) {
        CWaitCursor wait;
        CollectForStart(PlatformFileSystem(), common::WideToUtf8(folder), m_run);
        return;
    }
    // No folder chosen: what the command line or the last drop gave is
    // checked again; with nothing yet, the log says what to do.
    if (m_lastNames.empty()) {
        SetLogText(common::WideToUtf8(common::Text(common::TextId::kCheckwynNothingToStart)));
        return;
    }
    CWaitCursor wait;
    CollectCommandLine(PlatformFileSystem(), m_lastNames, m_run, m_notices);
    m_run.StartRun();
}

void CCheckwynDlg::OnCancel()
{
    if (m_run.IsBusy()) {
        m_run.Cancel();
        return;
    }
    // The worker may still be on its last view calls after leaving the busy
    // state; the window stays until it has returned.
    m_run.WaitForEnd();
    ApplyViewUpdates();
    EndDialog(IDCANCEL);
}

bool CCheckwynDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (m_log.OnParentMessage(message, wParam, lParam, result))
        return true;
    switch (message) {
    case WM_PAINT:
        if (!IsIconic(m_hWnd))
            return false;
        OnPaint();
        return true;
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
            OnBrowse();
            return true;
        }
        return false;
    case WM_SIZE:
        OnSize(UINT(wParam));
        return false; // the default handling goes on
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return true;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return true;
    case WM_CHECKWYN_VIEW: {
        // Until the changes are taken no further wake-up comes, so one
        // timer catches everything that arrives meanwhile. The end of a
        // run (summary, bar, buttons) shows at once.
        const ULONGLONG since = GetTickCount64() - m_nLastRefresh;
        const RunState state = m_run.State();
        if (since >= m_nRestMs || state == RunState::Finishing || state == RunState::Idle)
            ApplyViewUpdates();
        else
            SetTimer(m_hWnd, kRefreshTimer, UINT(m_nRestMs - since), nullptr);
        return true;
    }
    case WM_SYSCOMMAND:
        return OnLanguageCommand(m_hWnd, wParam);
    case kWmDpiChanged:
        // The controls are scaled in place; the resize that follows moves nothing.
        m_bLayoutReady = FALSE;
        RescaleDialog(m_hWnd, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        GetWindowRect(m_hWnd, &m_rcLastWindow);
        m_bLayoutReady = TRUE;
        return true;
    case WM_TIMER:
        if (wParam != kRefreshTimer)
            return false;
        ApplyViewUpdates();
        return true;
    default:
        return false;
    }
}

void CCheckwynDlg::OnPaint()
{
    // Minimised: the icon, centred in the client area.
    PAINTSTRUCT paint;
    HDC hDC = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(m_hWnd, &rect);
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIcon(hDC, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

void CCheckwynDlg::OnBrowse()
{
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = displayName;
    const std::wstring title = common::Text(common::TextId::kCheckwynBrowseTitle);
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_EDITBOX;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (item) {
        // Long enough for any path the shell can give.
        std::vector<wchar_t> path(32768, L'\0');
        if (SHGetPathFromIDListEx(item, path.data(), DWORD(path.size()), GPFIDL_DEFAULT) && path[0]) {
            SetDlgItemText(IDC_EDIT_PATH, path.data());
            // Caret before the last character: the end of a long path comes into view.
            const LRESULT n = SendMessageW(m_editPath, EM_LINELENGTH, WPARAM(-1), 0);
            SendMessageW(m_editPath, EM_SETSEL, WPARAM(n - 1), LPARAM(n - 1));
            SendMessageW(m_editPath, EM_SCROLLCARET, 0, 0);
        }
        CoTaskMemFree(item);
    }
}

void CCheckwynDlg::OnDropFiles(HDROP hDropInfo)
{
    // Whole names, however long, so that no cut name is checked.
    std::vector<std::string> names;
    for (const std::wstring& name : common::DroppedPaths(hDropInfo))
        names.push_back(common::WideToUtf8(name));
    {
        CWaitCursor wait;
        // A drop while idle is the selection that Start checks again.
        if (!m_run.IsBusy() && !names.empty())
            m_lastNames = names;
        CollectDrop(PlatformFileSystem(), names, m_run);
    }
    DragFinish(hDropInfo);
}

void CCheckwynDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo) const
{
    pInfo->ptMinTrackSize.x = ScaledForDialog(m_hWnd, kMinTrackWidth);
    pInfo->ptMinTrackSize.y = ScaledForDialog(m_hWnd, kMinTrackHeight);
}

void CCheckwynDlg::OnSize(UINT nType)
{
    if (!m_bLayoutReady || nType == SIZE_MINIMIZED)
        return;
    RECT rcWindow;
    GetWindowRect(m_hWnd, &rcWindow);
    const int dx = (rcWindow.right - rcWindow.left) - (m_rcLastWindow.right - m_rcLastWindow.left);
    const int dy = (rcWindow.bottom - rcWindow.top) - (m_rcLastWindow.bottom - m_rcLastWindow.top);
    for (const EdgeRule& rule : kCheckwynLayout) {
        HWND hControl = GetDlgItem(rule.id);
        RECT rc;
        GetWindowRect(hControl, &rc);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        const LayoutRect moved = MoveEdges({int(rc.left), int(rc.top), int(rc.right), int(rc.bottom)}, rule, dx, dy);
        MoveWindow(hControl, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, FALSE);
    }
    m_rcLastWindow = rcWindow;
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CCheckwynDlg::ShowLog(const std::string& text, bool bReplace)
{
    Wake(m_updates.AddLog(text, bReplace));
}

void CCheckwynDlg::ShowInProgress(const std::string& lines)
{
    Wake(m_updates.SetInProgress(lines));
}

void CCheckwynDlg::SetLogText(const std::string& text)
{
    m_log.Replace(text);
    m_log.SetTail({});
    m_log.Show();
}

std::string CCheckwynDlg::TakeNotices()
{
    std::string text;
    for (const std::string& line : m_notices)
        text += (text.empty() ? "" : "\r\n") + line;
    m_notices.clear();
    return text;
}

void CCheckwynDlg::SetProgress(int value, bool bReset)
{
    Wake(m_updates.SetProgress(value, bReset));
}

void CCheckwynDlg::ShowState(RunState state)
{
    // In the language chosen now, also after a run.
    const RunButtonTexts texts = ButtonTextsFor(state);
    Wake(m_updates.SetButtons(common::WideToUtf8(common::Text(texts.ok)).c_str(),
                              common::WideToUtf8(common::Text(texts.cancel)).c_str()));
}

void CCheckwynDlg::RunRefused(const std::string& why)
{
    // Nothing was checked: the reason is all the log says.
    Wake(m_updates.AddLog(WithCrLf(why), true));
}

void CCheckwynDlg::RunEnded(const RunTotals& totals)
{
    // What the ledger or the report could not keep follows the summary.
    if (!totals.recordsTrouble.empty())
        Wake(m_updates.AddLog(kRunLogLineBreak + WithCrLf(totals.recordsTrouble), false));
}

void CCheckwynDlg::Wake(bool bMustWake)
{
    // On the window's own thread (pause, continue) the change shows at once,
    // so the button reads right as soon as the click returns.
    if (GetCurrentThreadId() == m_nWindowThread)
        ApplyViewUpdates();
    else if (bMustWake)
        PostMessageW(m_hWnd, WM_CHECKWYN_VIEW, 0, 0);
}

void CCheckwynDlg::ApplyViewUpdates()
{
    const ULONGLONG began = GetTickCount64();
    KillTimer(m_hWnd, kRefreshTimer);
    const PendingView view = m_updates.Take();
    if (view.bLogChanged || view.bInProgressChanged) {
        if (view.bReplaceLog) {
            const std::string notices = TakeNotices();
            m_log.Replace(notices.empty() ? view.logText : notices + "\r\n" + view.logText);
        } else {
            m_log.Append(view.logText);
        }
        if (view.bInProgressChanged)
            m_log.SetTail(view.inProgress);
        m_log.Show();
    }
    if (view.bRangeChanged)
        SendMessageW(m_progress, PBM_SETRANGE32, 0, view.nRange);
    if (view.bPosChanged)
        SendMessageW(m_progress, PBM_SETPOS, WPARAM(view.nPos), 0);
    if (view.bButtonsChanged) {
        SetWindowTextW(m_btnStart, common::Utf8ToWide(view.okText).c_str());
        SetWindowTextW(m_btnClose, common::Utf8ToWide(view.cancelText).c_str());
    }
    // Measured from the end, so the window has time for clicks in between.
    m_nLastRefresh = GetTickCount64();
    m_nRestMs = std::min(kLongestRestMs, std::max(kRefreshMs, kRestPerRefreshCost * (m_nLastRefresh - began)));
}
