// Working the real sonorell.exe from another process, as a user would:
// start it, find its windows and controls by caption, press buttons,
// answer its file dialogs, wait for the scripts its jobs start.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sonorell::testing {

// Prints "ok: what" or "FAIL: what" and counts the failures.
void Check(bool ok, const std::string& what);
int Failures();

std::string Narrow(const std::wstring& w);
// Another process's window text (WM_GETTEXT reads across processes).
std::wstring TextOf(HWND window);
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

struct Program {
    PROCESS_INFORMATION process{};
    HWND main = nullptr;
    DWORD thread = 0;
};

// Starts the sonorell.exe in `folder` (its working folder too) and waits
// for its main window; false when it did not start or its window did not
// appear (the program is then ended).
bool StartSonorell(const std::wstring& folder, Program& p);
// Closes the main window and waits for the program to end; its exit status.
DWORD CloseSonorell(Program& p);

// A control of a window by its caption (it may sit in a frame).
HWND Control(HWND main, const std::wstring& caption, const wchar_t* className = L"Button");
HWND ListOf(HWND main);
int RowCount(HWND list);
bool Ticked(HWND check);
// Sets a check box to `on` by clicking it when it is not so already.
void SetTicked(HWND check, bool on);
void SetText(HWND edit, const std::wstring& text);

// Presses a button whose reaction may open something modal: posted, so
// the caller does not wait for the reaction to end.
void Press(HWND button);

// Answers the open dialog that "添加文件" brings up: opens the folder,
// chooses the names ("a.wav" "b.wav").
void AddThroughDialog(const Program& p, const std::wstring& folder, const std::wstring& names);
// Answers a save dialog the program shows: the folder, then the name.
bool AnswerSaveDialog(const Program& p, const std::wstring& folder, const std::wstring& name);

// True while a process of one of these names runs.
bool AnyRunning(std::initializer_list<const wchar_t*> names);
// Waits for the script a job started: the files it makes exist, its
// closing pause (if any) has had its key, and the console's processes have
// ended.
bool WaitForScript(const std::vector<std::wstring>& outputs, int timeoutMs = 90000);
// The same for the script of a job that `p` started, whose console must
// wait at its closing pause (checked).
bool WaitForScript(const Program& p, const std::vector<std::wstring>& outputs, int timeoutMs = 90000);

// The message boxes (#32770) a process shows, with their message text.
std::vector<std::pair<HWND, std::wstring>> MessageBoxesOf(DWORD processId);

}  // namespace sonorell::testing
