// The language a program starts in, and the user's way to choose another:
// one entry per language in the window's system menu (the menu under the
// window's icon, which also opens with Alt+Space).
#pragma once

#include <windows.h>

#include <string>

namespace common {

// Where Sonorell keeps the user's choice: its state file, beside the
// programs; the other programs of the zip read it from there too.
inline const wchar_t kLanguageChoiceSection[] = L"Language";
inline const wchar_t kLanguageChoiceKey[] = L"Choice";

// The state file beside the running program ("<folder>\Sonorell.ini").
std::wstring LanguageChoiceFile();
// The stored choice in `file` ("" when none), then the display language.
int StartLanguage(const std::wstring& file);
// StartLanguage(LanguageChoiceFile()) made current; for every program's start.
void UseStartLanguage();

// Appends the language entries to `window`'s system menu, the current one
// checked.
void AddLanguageMenu(HWND window);
// The language a WM_SYSCOMMAND's wParam chooses, or -1 when it is not one of
// those entries.
int LanguageOfMenuCommand(WPARAM command);
// Checks the entry of `language` and clears the others.
void CheckLanguageMenu(HWND window, int language);

}  // namespace common
