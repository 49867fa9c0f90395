// Watching the console window of a script the jobs started: whether the
// script stops at its closing "pause" with its work done, and pressing the
// key that lets it end. The script runs in a console of its own (the user's
// console window); the test attaches to it for a moment to read its screen
// and to put a key into its input.
#pragma once

#include "tests/common/start_process_win32.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace sonorell::testing {

// Stands for any process as the parent below.
constexpr DWORD kAnyParent = 0;

// The processes that run now, as a snapshot shows them.
inline std::vector<PROCESSENTRY32W> Processes() {
    std::vector<PROCESSENTRY32W> all;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return all;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        all.push_back(entry);
    CloseHandle(snapshot);
    return all;
}

// How many processes of the program file `exe` (e.g. L"flac.exe") run now.
inline int RunningCount(const wchar_t* exe) {
    int n = 0;
    for (const auto& p : Processes()) n += lstrcmpiW(p.szExeFile, exe) == 0;
    return n;
}

// Waits at most `milliseconds` until `condition` holds; whether it does.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

// The programs that process `parent` (kAnyParent: any process) started
// and that still run, leaving out console hosts; only command
// interpreters when `interpreters`.
inline std::vector<DWORD> RunningChildren(DWORD parent, bool interpreters) {
    std::vector<DWORD> ids;
    for (const auto& p : Processes()) {
        if ((parent == kAnyParent || p.th32ParentProcessID == parent) &&
            (interpreters ? lstrcmpiW(p.szExeFile, L"cmd.exe") == 0 : lstrcmpiW(p.szExeFile, L"conhost.exe") != 0))
            ids.push_back(p.th32ProcessID);
    }
    return ids;
}

// The command interpreters that process `parent` (by default this one)
// started and that still run.
inline std::vector<DWORD> RunningChildInterpreters(DWORD parent = GetCurrentProcessId()) {
    return RunningChildren(parent, true);
}

// Attaches to the console of process `id` for the length of `work`, with
// handles to its screen and its input; false when that is not possible.
template <typename Work>
bool WithConsoleOf(DWORD id, Work work) {
    const HANDLE saved[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            GetStdHandle(STD_ERROR_HANDLE)};
    FreeConsole();
    bool done = false;
    if (AttachConsole(id)) {
        HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        if (screen != INVALID_HANDLE_VALUE && input != INVALID_HANDLE_VALUE) {
            work(screen, input);
            done = true;
        }
        if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        FreeConsole();
    }
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    return done;
}

// The text of a console's screen buffer, rows joined by line breaks with
// their trailing blanks removed.
inline std::wstring ScreenText(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
        DWORD got = 0;
        ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got);
        std::wstring line = row.substr(0, got);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    return text;
}

inline void PressEnter(HANDLE input) {
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
}

// The last line with text on a console's screen.
inline std::wstring LastLine(HANDLE screen) {
    std::wstring text = ScreenText(screen);
    const auto end = text.find_last_not_of(L" \n");
    if (end == std::wstring::npos) return {};
    text.erase(end + 1);
    return text.substr(text.rfind(L'\n') + 1);
}

// What cmd shows for "pause" (its words depend on the system's language),
// as it shows it in a console of its own.
inline std::wstring PausePrompt() {
    std::wstring line = L"cmd.exe /c pause";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process{};
    if (!common::testing::StartProcess(line.data(), FALSE, CREATE_NEW_CONSOLE, nullptr, &startup, &process)) return {};
    std::wstring prompt;
    for (int tick = 0; tick < 300 && prompt.empty(); ++tick) {
        Sleep(100);
        WithConsoleOf(process.dwProcessId, [&](HANDLE screen, HANDLE input) {
            prompt = LastLine(screen);
            if (!prompt.empty()) PressEnter(input);
        });
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return prompt;
}

// The pause prompt, found once. Tests ask for it before they start a
// script, so that finding it does not overlap the script's run.
inline const std::wstring& SystemPausePrompt() {
    static const std::wstring prompt = PausePrompt();
    return prompt;
}

// How a started script ended.
struct ScriptEnd {
    bool pausedAtEnd = false;  // its console showed the pause prompt as its last line and waited
    std::wstring screen;       // the console's text when it was seen waiting
};

// Waits (at most `seconds`) until the one running script that process
// `parent` started either ends by itself or waits at a pause prompt on its
// last line; in that case presses Enter so that it can end.
inline ScriptEnd WaitAtScriptEnd(int seconds = 120, DWORD parent = GetCurrentProcessId()) {
    const std::wstring& prompt = SystemPausePrompt();
    ScriptEnd end;
    int idleTicks = 0;
    for (int tick = 0; tick < seconds * 10; ++tick) {
        const std::vector<DWORD> running = RunningChildInterpreters(parent);
        if (running.empty()) return end;
        // Wine's cmd now and then fails to start a program while another
        // process attaches to its console, so look only once the script
        // has run no program for a while (as it does at a pause).
        idleTicks = RunningChildren(running.front(), false).empty() ? idleTicks + 1 : 0;
        if (idleTicks < 3) {
            Sleep(100);
            continue;
        }
        bool pressed = false;
        WithConsoleOf(running.front(), [&](HANDLE screen, HANDLE input) {
            if (!prompt.empty() && LastLine(screen) == prompt) {
                end.pausedAtEnd = true;
                end.screen = ScreenText(screen);
                PressEnter(input);
                pressed = true;
            }
        });
        if (pressed) return end;
        Sleep(100);
    }
    return end;
}

}  // namespace sonorell::testing
