// The window's texts in the user's language: the first texts of Start and
// Close and the Browse button's, and the language entries of the system menu.
#pragma once

#include <windows.h>

// Gives the buttons their first texts in the current language and adds the
// language entries to the system menu. Call before a run can start.
void ShowFirstTexts(HWND dialog);

// A WM_SYSCOMMAND that chooses a language: makes it current and gives each
// button the new language's word for what it shows (a run's state too).
// False for other commands.
bool OnLanguageCommand(HWND dialog, WPARAM command);
