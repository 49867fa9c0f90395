// Answers the dialogs that the test's own window thread shows, from a
// second thread, the way a user would: find the window, type, confirm.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace sonorell::testing {

// Control ids of the common file dialog.
inline constexpr int kFileNameEdit = 0x480;   // edt1
inline constexpr int kFileNameCombo = 0x47c;  // cmb13, where the name is a combo box
inline constexpr int kFilterCombo = 0x470;    // cmb1

// Waits up to `timeoutMs` for a visible dialog (class #32770) of `thread`
// that `accept` takes; null when none came.
HWND WaitForDialog(DWORD thread, const std::function<bool(HWND)>& accept = nullptr, int timeoutMs = 15000);

// Selects `folder` in the shell's folder browser, again and again until
// its tree shows it selected (the browser fills its tree after it appears);
// false when it never did within the time.
bool SelectFolderInBrowser(HWND browser, const std::wstring& folder, int timeoutMs = 10000);

// The edit control that holds the typed file name.
HWND FileNameEdit(HWND dialog);

// Types `text` into the file-name box.
void TypeFileName(HWND dialog, const std::wstring& text);

RECT WindowRect(HWND window);

// Reads the dialog's rectangle until `settled` accepts it or the time is up;
// returns the last rectangle read.
RECT SettledRect(HWND window, const std::function<bool(const RECT&)>& settled, int timeoutMs = 3000);

// Runs `answer` on a second thread, which is handed the id of this (the
// window) thread, while this thread runs `show`; then waits for the second
// thread.
template <typename Show>
auto WhileAnswering(const std::function<void(DWORD windowThread)>& answer, Show show) {
    const DWORD self = GetCurrentThreadId();
    std::thread answerer([&] { answer(self); });
    auto result = show();
    answerer.join();
    return result;
}

// A plain top-level window to own the dialogs, at the given place and size.
HWND CreateOwnerWindow(int x, int y, int width, int height);

// A fresh folder under the temporary folder, with the given files in it.
std::wstring MakeFolderWithFiles(const std::wstring& name, const std::initializer_list<std::wstring>& files);
void MakeFile(const std::wstring& path);

}  // namespace sonorell::testing
