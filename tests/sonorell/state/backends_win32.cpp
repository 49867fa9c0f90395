/*
 * On Windows the contract tests run against three named backends, each a pair of factories for a
 * profile and its code page: the system ANSI private-profile calls, the own INI profile under that
 * same ANSI code page, and the wide calls over a UTF-16 file.
 */
#include "tests/sonorell/state/backends.h"

#include "sonorell/state/ansi_code_page_win32.h"
#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/private_profile_win32.h"
#include "sonorell/state/unicode_profile_win32.h"
#include "sonorell/state/utf16_file_code_page.h"

namespace sonorell::state::testing {

std::vector<Backend> Backends() {
    // The two ANSI rows share one code page, so any difference between them comes from the profile
    // code alone.
    return {{"PrivateProfileAnsi", [] { return std::make_unique<Win32PrivateProfile>(); },
             [] { return std::make_unique<AnsiCodePage>(); }},
            {"OwnIniAnsi", [] { return std::make_unique<IniFileProfile>(); },
             [] { return std::make_unique<AnsiCodePage>(); }},
            // What the program uses: a Unicode file through the wide calls.
            {"PrivateProfileUnicode", [] { return std::make_unique<Win32UnicodeProfile>(); },
             [] { return std::make_unique<Utf16FileCodePage>(); }}};
}

}  // namespace sonorell::state::testing
