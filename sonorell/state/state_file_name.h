// The name of Sonorell's state file: its title and ".ini", in the program
// folder. The other programs of the zip read the language choice from the
// same file, so they name it through here too.
#pragma once

#include <string>

namespace sonorell::state {

inline constexpr wchar_t kSonorellTitle[] = L"Sonorell";

inline std::wstring StateFileName(const std::wstring& applicationTitle = kSonorellTitle) {
    return applicationTitle + L".ini";
}

}  // namespace sonorell::state
