// The file the programs of the zip share: Sonorell's state file, its title
// and ".ini", in the program folder. Sonorell keeps its form there, and
// every program reads the user's language choice from it (Sonorell's
// window writes it).
#pragma once

#include <string>

namespace common {

inline constexpr wchar_t kSonorellTitle[] = L"Sonorell";

inline std::wstring StateFileName(const std::wstring& applicationTitle = kSonorellTitle) {
    return applicationTitle + L".ini";
}

// Where the language choice is kept in that file.
inline constexpr wchar_t kLanguageChoiceSection[] = L"Language";
inline constexpr wchar_t kLanguageChoiceKey[] = L"Choice";

}  // namespace common
