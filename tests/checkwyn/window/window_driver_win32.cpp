/*
 * Drives a running Checkwyn dialog from the test side. CCheckwynProcess starts the executable,
 * waits for it to go idle, then polls with WaitUntil until FindCheckwynDialog sees its dialog. On
 * destruction it closes the dialog by posting WM_CLOSE until RunFinished reports the run's end,
 * and terminates the process otherwise. The free helpers read and act on the dialog through
 * messages sent with a timeout, so an unresponsive target delays a test rather than blocking it.
 * StateWord maps button texts from any language back to English, so ButtonTexts and RunFinished
 * compare fixed words.
 */
#include "tests/checkwyn/window/window_driver_win32.h"

#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "tests/common/start_process_win32.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

namespace {

constexpr UINT kSendTimeoutMs = 10000;

// Returns 0 when the message times out or fails, since result stays 0; callers read that as an
// empty answer.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hWnd, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result);
    return LRESULT(result);
}

} // namespace

HWND FindCheckwynDialog(DWORD processId)
{
    // A dialog matches only if it holds both the log (1006) and the progress bar (1007), so other
    // #32770 windows of the process, such as message boxes, are passed over.
    for (HWND hWnd : WindowsOfProcess(processId, L"#32770"))
        if (GetDlgItem(hWnd, 1006) && GetDlgItem(hWnd, 1007))
            return hWnd;
    return nullptr;
}

std::wstring CheckwynExePath()
{
    std::string path = CHECKWYN_EXE;
    // Built on the Linux side; Wine sees that tree on drive Z:.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return common::Utf8ToWide(path);
}

CCheckwynProcess::CCheckwynProcess(const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + CheckwynExePath() + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // On failure m_process is reset, so Started() is false and the destructor returns at once
    // without closing handles.
    if (!common::testing::StartProcess(&commandLine[0], FALSE, 0, nullptr, &startup, &m_process)) {
        m_process = {};
        return;
    }
    WaitForInputIdle(m_process.hProcess, 10000);
    // The wait also ends if the process exits without showing a dialog, leaving m_hDlg null.
    WaitUntil([this] {
        m_hDlg = FindCheckwynDialog(m_process.dwProcessId);
        return m_hDlg != nullptr || HasExited();
    });
}

CCheckwynProcess::~CCheckwynProcess()
{
    if (!m_process.hProcess)
        return;
    if (!HasExited()) {
        // Cancel a run, wait for its end, then close.
        for (int i = 0; i < 3 && m_hDlg && IsWindow(m_hDlg) && !HasExited(); ++i) {
            PostMessageW(m_hDlg, WM_CLOSE, 0, 0);
            WaitUntil([this] { return HasExited() || RunFinished(m_hDlg); }, 5000);
        }
        if (!HasExited(5000))
            TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
}

bool CCheckwynProcess::HasExited(DWORD waitMs) const
{
    return WaitForSingleObject(m_process.hProcess, waitMs) == WAIT_OBJECT_0;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs)
{
    // The condition is tested before the deadline is, so even a zero timeout evaluates it once.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(pollMs);
    }
}

std::wstring Text(HWND hWnd)
{
    const LRESULT n = Send(hWnd, WM_GETTEXTLENGTH, 0, 0);
    // One extra character for the terminator that WM_GETTEXT writes and counts in its buffer size.
    std::wstring text(std::size_t(n) + 1, L'\0');
    const LRESULT got = Send(hWnd, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(&text[0]));
    // A timed-out or failed send gives 0 and so an empty string.
    text.resize(std::size_t(got > 0 ? got : 0));
    return text;
}

std::wstring ItemText(HWND hDlg, int id)
{
    return Text(GetDlgItem(hDlg, id));
}

void Click(HWND hDlg, int id)
{
    // The command a click on the button sends to the dialog, delivered at
    // once (a simulated mouse click depends on focus and capture).
    Send(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

void PostClick(HWND hDlg, int id)
{
    PostMessageW(GetDlgItem(hDlg, id), BM_CLICK, 0, 0);
}

void SendClose(HWND hDlg)
{
    Send(hDlg, WM_CLOSE, 0, 0);
}

int ProgressPos(HWND hDlg)
{
    return int(Send(GetDlgItem(hDlg, 1007), PBM_GETPOS, 0, 0));
}

int ProgressHigh(HWND hDlg)
{
    return int(Send(GetDlgItem(hDlg, 1007), PBM_GETRANGE, FALSE, 0));
}

void PostDrop(HWND hWnd, const std::vector<std::wstring>& names)
{
    // Starts at 1 for the list's closing terminator; names {"a", "bc"} need 2 + 3 + 1 = 6
    // characters.
    std::size_t chars = 1;
    for (const std::wstring& name : names)
        chars += name.size() + 1;
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {20, 20};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const std::wstring& name : names) {
        std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        out += name.size() + 1;
    }
    *out = L'\0';
    GlobalUnlock(hDrop);
    PostMessageW(hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
}

RECT ItemRect(HWND hDlg, int id)
{
    RECT rect = WindowRectOf(GetDlgItem(hDlg, id));
    // Converts both corners from screen coordinates to hDlg's client coordinates.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRectOf(HWND hWnd)
{
    RECT rect = {};
    GetWindowRect(hWnd, &rect);
    return rect;
}

namespace {

// A button's text as the English word of the run state it shows, in
// whichever language the window speaks.
std::wstring StateWord(const std::wstring& text)
{
    using common::TextId;
    const int english = common::LanguageByCode(L"en");
    // Every language is tried for each state text; the first match gives the English text, and
    // text matching none is returned unchanged.
    for (const TextId id : {TextId::kCheckwynStart, TextId::kCheckwynClose, TextId::kCheckwynPause,
                            TextId::kCheckwynContinue, TextId::kCheckwynCancel})
        for (int language = 0; language < common::LanguageCount(); ++language)
            if (text == common::TextIn(language, id))
                return common::TextIn(english, id);
    return text;
}

} // namespace

std::wstring ButtonTexts(HWND hDlg)
{
    return StateWord(ItemText(hDlg, IDOK)) + L"|" + StateWord(ItemText(hDlg, IDCANCEL));
}

std::wstring ShownButtonTexts(HWND hDlg)
{
    return ItemText(hDlg, IDOK) + L"|" + ItemText(hDlg, IDCANCEL);
}

bool RunFinished(HWND hDlg)
{
    if (ButtonTexts(hDlg) != L"Start|Close")
        return false;
    const std::wstring log = ItemText(hDlg, 1006);
    // Takes the text after the last "\r\n", or the whole log when it has one line; a summary such
    // as "4 files, 1 errors [2]" holds both markers.
    const std::size_t lineStart = log.rfind(L"\r\n");
    const std::wstring last = lineStart == std::wstring::npos ? log : log.substr(lineStart + 2);
    return last.find(L" files, ") != std::wstring::npos && last.find(L" errors") != std::wstring::npos;
}

bool SelectInFolderBrowser(HWND hBrowser, const std::wstring& itemName)
{
    HWND hTree = FindWindowExW(hBrowser, nullptr, WC_TREEVIEWW, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(hTree, &processId);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!hTree || !hProcess)
        return false;
    // The tree's item texts live in the browser's address space: the
    // request and its text buffer are placed there and read back.
    constexpr int kChars = 260;
    // One block holds the TVITEMW followed by a 260-character text buffer; pszText points into
    // that block so the tree writes the text where ReadProcessMemory can fetch it.
    const SIZE_T size = sizeof(TVITEMW) + kChars * sizeof(wchar_t);
    auto* remote =
        static_cast<char*>(VirtualAllocEx(hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    bool found = false;
    const auto root = HTREEITEM(Send(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // Walks only the root's direct children, stopping at the first match, at any failed write,
    // send or read, or when the allocation failed.
    for (auto item = HTREEITEM(Send(hTree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(root))); remote && item && !found;
         item = HTREEITEM(Send(hTree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        TVITEMW request = {};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
        request.cchTextMax = kChars;
        wchar_t text[kChars] = {};
        if (!WriteProcessMemory(hProcess, remote, &request, sizeof request, nullptr) ||
            !Send(hTree, TVM_GETITEMW, 0, LPARAM(remote)) ||
            !ReadProcessMemory(hProcess, remote + sizeof(TVITEMW), text, sizeof text, nullptr))
            break;
        // Forces termination in case the item text filled the whole buffer.
        text[kChars - 1] = L'\0';
        if (itemName == text) {
            Send(hTree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
            found = true;
        }
    }
    if (remote)
        VirtualFreeEx(hProcess, remote, 0, MEM_RELEASE);
    CloseHandle(hProcess);
    return found;
}
