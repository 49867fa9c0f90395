#include "tests/sonorell/state/backends.h"

#include "sonorell/state/ansi_code_page_win32.h"
#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/private_profile_win32.h"

namespace sonorell::state::testing {

std::vector<Backend> Backends() {
    return {{"PrivateProfileAnsi", [] { return std::make_unique<Win32PrivateProfile>(); },
             [] { return std::make_unique<AnsiCodePage>(); }},
            {"OwnIniAnsi", [] { return std::make_unique<IniFileProfile>(); },
             [] { return std::make_unique<AnsiCodePage>(); }}};
}

}  // namespace sonorell::state::testing
