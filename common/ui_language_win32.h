// The language a program starts in, and the user's way to choose another:
// one entry per language in the window's system menu (the menu under the
// window's icon, which also opens with Alt+Space).
#pragma once

#include <windows.h>

#include <string>

#include "common/state_file_name.h"

namespace common {

// The file named `name` beside the running program; "" when the program's
// own path is unknown.
std::wstring FileBesideProgram(const std::wstring& name);
// The stored choice in `file` ("" when none), then the display language.
int StartLanguage(const std::wstring& file);
// StartLanguage(FileBesideProgram(choiceFileName)) made current; for a
// program's start.
void UseStartLanguage(const std::wstring& choiceFileName);

// Appends the language entries to `window`'s system menu, the current one
// checked.
void AddLanguageMenu(HWND window);
// The language a WM_SYSCOMMAND's wParam chooses, or -1 when it is not one of
// those entries.
int LanguageOfMenuCommand(WPARAM command);
// Checks the entry of `language` and clears the others.
void CheckLanguageMenu(HWND window, int language);

}  // namespace common
