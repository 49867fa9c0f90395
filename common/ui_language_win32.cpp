/*
 * Finds the language a program starts in and offers each language as an entry in the window's
 * system menu. The start language is a code read from an ini-style file beside the program, or
 * else the one matching the user's display language. Menu command ids are derived from the
 * language index, so LanguageOfMenuCommand and CheckLanguageMenu undo and mark what
 * AddLanguageMenu appended.
 */
#include "common/ui_language_win32.h"

#include <vector>

#include "common/program_path_win32.h"
#include "common/ui_texts.h"

namespace common {
namespace {

// System-menu command ids: below 0xF000, low four bits clear.
constexpr UINT kFirstLanguageCommand = 0x0E00;

UINT CommandOf(int language) {
    // Steps of 0x10 keep the low four bits clear, as system commands require; for example,
    // language 2 gets 0x0E20.
    return kFirstLanguageCommand + 0x10 * static_cast<UINT>(language);
}

}  // namespace

std::wstring FileBesideProgram(const std::wstring& name) {
    const std::wstring path = ProgramFilePath();
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash + 1) + name;
}

int StartLanguage(const std::wstring& file) {
    wchar_t stored[32] = {};
    if (!file.empty()) {
        GetPrivateProfileStringW(kLanguageChoiceSection, kLanguageChoiceKey, L"", stored, 32, file.c_str());
    }
    return ResolveLanguage(stored, GetUserDefaultUILanguage());
}

void UseStartLanguage(const std::wstring& choiceFileName) {
    SetCurrentLanguage(StartLanguage(FileBesideProgram(choiceFileName)));
}

void AddLanguageMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (int l = 0; l < LanguageCount(); ++l) AppendMenuW(menu, MF_STRING, CommandOf(l), Languages()[l].nativeName);
    CheckLanguageMenu(window, CurrentLanguage());
}

int LanguageOfMenuCommand(WPARAM command) {
    // The system uses the low four bits of a WM_SYSCOMMAND's wParam, so they are masked off before
    // the compare.
    const UINT id = static_cast<UINT>(command) & 0xFFF0;
    for (int l = 0; l < LanguageCount(); ++l) {
        if (id == CommandOf(l)) return l;
    }
    return -1;
}

void CheckLanguageMenu(HWND window, int language) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    for (int l = 0; l < LanguageCount(); ++l) {
        CheckMenuItem(menu, CommandOf(l), MF_BYCOMMAND | (l == language ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace common
