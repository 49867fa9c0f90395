/*
 * Helpers that let a second thread drive the dialogs shown by the window thread. WaitForDialog
 * polls that thread's windows for a visible dialog-class window that a predicate accepts.
 * FileNameEdit and TypeFileName find and fill the name box, and SelectFolderInBrowser keeps
 * selecting a folder until the tree's depth matches. SettledRect polls a rectangle until a
 * caller's test accepts it. Every wait uses a steady_clock deadline and short sleeps; when
 * WaitForDialog gives up, it prints this process's top-level windows to stderr.
 */
#include "tests/sonorell/dialogs/dialog_driver_win32.h"

#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "common/window_class_win32.h"

namespace sonorell::testing {
namespace {

// Passed through LPARAM into VisitThreadWindow. accept points at the caller's predicate, and found
// holds the first accepted window or stays null.
struct Search {
    const std::function<bool(HWND)>* accept;
    HWND found = nullptr;
};

BOOL CALLBACK VisitThreadWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // Only visible windows of class #32770 are candidates; returning TRUE moves on to the next
    // window.
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    // An empty predicate accepts every dialog. A non-empty one can skip a dialog, for example the
    // file dialog while a message box is awaited.
    if (*search->accept && !(*search->accept)(window)) return TRUE;
    // Returning FALSE right after this stops EnumThreadWindows at the first accepted window.
    search->found = window;
    return FALSE;
}

BOOL CALLBACK DumpWindow(HWND window, LPARAM) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    // EnumWindows walks top-level windows of every process, so only this process's windows are
    // printed.
    if (process == GetCurrentProcessId())
        fwprintf(stderr, L"  window %p thread %lu class %ls visible %d\n", static_cast<void*>(window), thread,
                 className, IsWindowVisible(window) ? 1 : 0);
    return TRUE;
}

// What this process had on the screen when an expected dialog did not come.
void DumpWindows(DWORD thread) {
    fwprintf(stderr, L"no dialog of thread %lu; windows of this process:\n", thread);
    EnumWindows(DumpWindow, 0);
}

}  // namespace

HWND WaitForDialog(DWORD thread, const std::function<bool(HWND)>& accept, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls every 50 ms, because the window thread shows the dialog at the same time as this
    // thread starts looking.
    while (std::chrono::steady_clock::now() < until) {
        Search search{&accept};
        EnumThreadWindows(thread, VisitThreadWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(50);
    }
    DumpWindows(thread);
    return nullptr;
}

bool SelectFolderInBrowser(HWND browser, const std::wstring& folder, int timeoutMs) {
    HWND tree = nullptr;
    // Keeps the first tree-view child of the browser; with none, tree stays null and the first
    // selection sent counts as success.
    EnumChildWindows(
        browser,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            if (std::wstring(className) != WC_TREEVIEWW) return TRUE;
            *reinterpret_cast<HWND*>(param) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    // The items' texts come through callbacks, so the check is the
    // selected item's depth below the desktop: "My Computer", the drive,
    // then one level per folder of the path.
    int expectedDepth = 2;
    // Starts after "C:\" and adds one per backslash and one for the last character. For "C:\a\b"
    // the backslash adds one and the final b adds one, giving 4. A trailing backslash adds only
    // once, since both tests share one increment.
    for (std::size_t i = 3; i < folder.size(); ++i) {
        if (folder[i] == L'\\' || (i + 1 == folder.size())) ++expectedDepth;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        // Sent again on every round, because the browser may fill its tree after it appears.
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        if (tree == nullptr) return true;  // nothing to check against
        int depth = -1;
        // Counts the selected item and its ancestors, starting at -1 so that the tree's root is
        // depth 0.
        for (HTREEITEM item = TreeView_GetSelection(tree); item; item = TreeView_GetParent(tree, item)) ++depth;
        if (depth == expectedDepth) return true;
        Sleep(200);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

HWND FileNameEdit(HWND dialog) {
    // Newer dialogs show the name in a combo box and may keep a hidden edt1.
    HWND combo = GetDlgItem(dialog, kFileNameCombo);
    // The combo counts only while visible; otherwise the classic edt1 edit is returned.
    if (combo != nullptr && IsWindowVisible(combo)) {
        // The edit may sit one or two levels down (ComboBoxEx > ComboBox > Edit).
        HWND edit = nullptr;
        // EnumChildWindows visits descendants at every depth, so the first Edit is found however
        // deep it sits.
        EnumChildWindows(
            combo,
            [](HWND child, LPARAM param) -> BOOL {
                wchar_t className[16] = {};
                GetClassNameW(child, className, 16);
                if (std::wstring(className) != L"Edit") return TRUE;
                *reinterpret_cast<HWND*>(param) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&edit));
        return edit;
    }
    return GetDlgItem(dialog, kFileNameEdit);
}

void TypeFileName(HWND dialog, const std::wstring& text) {
    SendMessageW(FileNameEdit(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// settled is called with every reading, the first one included, and may sleep or keep state of its
// own. On timeout the last reading is returned whether or not it was accepted.
RECT SettledRect(HWND window, const std::function<bool(const RECT&)>& settled, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    RECT r = WindowRect(window);
    while (!settled(r) && std::chrono::steady_clock::now() < until) {
        Sleep(50);
        r = WindowRect(window);
    }
    return r;
}

HWND CreateOwnerWindow(int x, int y, int width, int height) {
    static const wchar_t* const kClass = L"SonorellDialogsTestOwner";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // Every owner shares the class name kClass; DefWindowProcW gives the window no behaviour of
    // its own.
    common::RegisterWindowClassOnce(wc);
    HWND window = CreateWindowExW(0, kClass, L"Sonorell test owner", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    // Shown and painted before returning, so the owner has an on-screen rectangle for a dialog to
    // centre over.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

void MakeFile(const std::wstring& path) {
    // CREATE_ALWAYS empties an existing file; a failure to create it is ignored.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::wstring MakeFolderWithFiles(const std::wstring& name, const std::initializer_list<std::wstring>& files) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"sonorell-dialogs";
    // A failure because the folder already exists is ignored, so repeated runs reuse the same
    // folders along with any files already in them.
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const std::wstring& file : files) MakeFile(folder + L"\\" + file);
    return folder;
}

}  // namespace sonorell::testing
