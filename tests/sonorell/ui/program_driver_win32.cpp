/*
 * Drives a separately started sonorell.exe from outside, through window messages, process handles
 * and snapshots. StartSonorell launches the program and finds its main window and UI thread. The
 * other calls use that window and thread to find controls by class and caption, tick, type and
 * click, and answer file dialogs and the closing pause of script consoles. CloseSonorell ends the
 * program and releases its handles. Each Check prints an "ok" or "FAIL" line and adds any failure
 * to one counter that Failures reports for the whole run.
 */
#include "tests/sonorell/ui/program_driver_win32.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdio>

#include "common/text_convert.h"
#include "tests/common/process_windows_win32.h"
#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "tests/sonorell/jobs/script_console_win32.h"
#include "common/ui_texts.h"
#include "tests/common/start_process_win32.h"

namespace sonorell::testing {
namespace {

// Failed checks in this run, shared by Check and Failures.
int failures = 0;

// Returns the first window of class SonorellForm in the process whose caption is exactly
// "Sonorell", or nullptr if there is none yet.
HWND FindMainWindow(DWORD processId) {
    for (HWND w : common::testing::WindowsOfProcess(processId, L"SonorellForm")) {
        if (TextOf(w) == L"Sonorell") return w;
    }
    return nullptr;
}

}  // namespace

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    // The line is flushed at once so it is not lost if the run ends abruptly.
    std::fflush(stdout);
    if (!ok) ++failures;
}

int Failures() {
    return failures;
}

std::string Narrow(const std::wstring& w) {
    return common::WideToUtf8(w);
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    // Text longer than the 1023 characters the buffer can hold is cut short; WM_GETTEXT always
    // ends it with a null.
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Polls every 100 ms until the deadline, then checks once more, so a condition that turns true at
// the very end still counts; a zero timeout makes exactly one check.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

bool StartSonorell(const std::wstring& folder, Program& p) {
    SystemPausePrompt();  // before any script of the program runs
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The executable path is quoted so a folder with spaces works, and the program runs with that
    // folder as its working directory.
    std::wstring line = L"\"" + folder + L"\\sonorell.exe\"";
    if (!common::testing::StartProcess(line.data(), FALSE, 0, folder.c_str(), &startup, &p.process)) {
        Check(false, "sonorell.exe started");
        return false;
    }
    WaitUntil([&] { return (p.main = FindMainWindow(p.process.dwProcessId)) != nullptr; }, 20000);
    Check(p.main != nullptr, "the main window appeared");
    if (!p.main) {
        // Nothing is left running behind a failed start.
        TerminateProcess(p.process.hProcess, 1);
        CloseHandle(p.process.hThread);
        CloseHandle(p.process.hProcess);
        p.process = PROCESS_INFORMATION{};
        return false;
    }
    // The UI thread is kept so WaitForDialog can find the dialogs this thread opens.
    p.thread = GetWindowThreadProcessId(p.main, nullptr);
    return true;
}

DWORD CloseSonorell(Program& p) {
    PostMessageW(p.main, WM_CLOSE, 0, 0);
    // The program gets 15 seconds to end on its own; otherwise it is killed, and the returned code
    // is 1.
    const DWORD ended = WaitForSingleObject(p.process.hProcess, 15000);
    Check(ended == WAIT_OBJECT_0, "closing the main window ended the program");
    DWORD code = 1;
    if (ended == WAIT_OBJECT_0) {
        GetExitCodeProcess(p.process.hProcess, &code);
    } else {
        TerminateProcess(p.process.hProcess, 1);
    }
    CloseHandle(p.process.hThread);
    CloseHandle(p.process.hProcess);
    return code;
}

// Returns the first descendant whose class matches case-insensitively and whose text matches
// exactly; returning FALSE stops the enumeration. When none matches, it records a failed check and
// returns nullptr.
HWND Control(HWND main, const std::wstring& caption, const wchar_t* className) {
    struct S {
        const std::wstring* caption;
        const wchar_t* cls;
        HWND found;
    } s{&caption, className, nullptr};
    EnumChildWindows(
        main,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<S*>(p);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (lstrcmpiW(cls, s->cls) != 0 || TextOf(w) != *s->caption) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    if (!s.found) Check(false, "control " + Narrow(caption) + " found");
    return s.found;
}

// Returns the first list view among the window's descendants, or nullptr without recording a
// failure.
HWND ListOf(HWND main) {
    HWND found = nullptr;
    EnumChildWindows(
        main,
        [](HWND w, LPARAM p) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (std::wstring(cls) != WC_LISTVIEWW) return TRUE;
            *reinterpret_cast<HWND*>(p) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

int RowCount(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

bool Ticked(HWND check) {
    return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetTicked(HWND check, bool on) {
    // Clicks only when the state differs, so calling it twice with the same value leaves the box
    // as it is.
    if (Ticked(check) != on) SendMessageW(check, BM_CLICK, 0, 0);
}

void SetText(HWND edit, const std::wstring& text) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Press(HWND button) {
    // Posted, not sent, so the caller is not blocked while the button opens a modal dialog.
    PostMessageW(button, BM_CLICK, 0, 0);
}

void AddThroughDialog(const Program& p, const std::wstring& folder, const std::wstring& names) {
    Press(Control(p.main, common::Text(common::TextId::kAddFiles)));
    HWND dialog = WaitForDialog(p.thread);
    Check(dialog != nullptr, "the open dialog appeared");
    if (!dialog) return;
    // The folder is typed and confirmed synchronously so the dialog switches to it; then the file
    // names are typed and OK is posted. The call waits up to 10 seconds for the dialog to close.
    TypeFileName(dialog, folder);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    TypeFileName(dialog, names);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(dialog); }, 10000);
}

bool AnswerSaveDialog(const Program& p, const std::wstring& folder, const std::wstring& name) {
    HWND dialog = WaitForDialog(p.thread);
    Check(dialog != nullptr, "the save dialog appeared");
    if (!dialog) return false;
    TypeFileName(dialog, folder);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    TypeFileName(dialog, name);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return WaitUntil([&] { return !IsWindow(dialog); }, 10000);
}

bool AnyRunning(std::initializer_list<const wchar_t*> names) {
    // Exe names are compared case-insensitively across every process on the machine; a failed
    // snapshot reports nothing running.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool running = false;
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok && !running; ok = Process32NextW(snapshot, &entry)) {
        for (const wchar_t* name : names) running = running || lstrcmpiW(entry.szExeFile, name) == 0;
    }
    CloseHandle(snapshot);
    return running;
}

namespace {

struct ScriptWait {
    bool done = false;         // its files exist and its tools have ended
    bool pausedAtEnd = false;  // its console was seen waiting at its closing pause
};

// Waits for the files a script makes, answers the closing pause of a
// console that `parent` started (or any console) with Enter, as the user
// would, and waits for the script's tools to end.
ScriptWait WaitForScriptOf(DWORD parent, const std::vector<std::wstring>& outputs, int timeoutMs) {
    // The script file is written before its console starts: give the
    // console a moment to appear (a short script may be gone already).
    WaitUntil([] { return AnyRunning({L"cmd.exe", L"flac.exe"}); }, 3000);
    const bool made = WaitUntil(
        [&] {
            for (const auto& f : outputs) {
                if (GetFileAttributesW(f.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
            }
            return true;
        },
        timeoutMs);
    ScriptWait wait;
    // The pause wait takes the timeout in whole seconds; for example, 30000 ms gives 30.
    wait.pausedAtEnd = WaitAtScriptEnd(timeoutMs / 1000, parent).pausedAtEnd;
    // Done requires every output file and that none of the listed tools is still running anywhere
    // on the machine.
    wait.done =
        made && WaitUntil(
                    [] {
                        return !AnyRunning({L"flac.exe", L"metaflac.exe", L"Tag.exe", L"win2dos.exe", L"cmd.exe"});
                    },
                    timeoutMs);
    return wait;
}

}  // namespace

// kAnyParent answers the closing pause of any console, whichever process started it.
bool WaitForScript(const std::vector<std::wstring>& outputs, int timeoutMs) {
    return WaitForScriptOf(kAnyParent, outputs, timeoutMs).done;
}

bool WaitForScript(const Program& p, const std::vector<std::wstring>& outputs, int timeoutMs) {
    const ScriptWait wait = WaitForScriptOf(p.process.dwProcessId, outputs, timeoutMs);
    // Also records whether the program's console waited at its closing pause.
    Check(wait.pausedAtEnd, "the console waited at its end");
    return wait.done;
}

std::vector<std::pair<HWND, std::wstring>> MessageBoxesOf(DWORD processId) {
    std::vector<std::pair<HWND, std::wstring>> boxes;
    // Dialogs of class #32770 are collected with the text of all their Static children joined with
    // no separator.
    for (HWND w : common::testing::WindowsOfProcess(processId, L"#32770")) {
        std::wstring text;
        for (HWND c = FindWindowExW(w, nullptr, L"Static", nullptr); c; c = FindWindowExW(w, c, L"Static", nullptr)) {
            text += TextOf(c);
        }
        boxes.emplace_back(w, text);
    }
    return boxes;
}

}  // namespace sonorell::testing
