/*
 * Outside Windows the contract tests run against a single backend: the own INI file profile paired
 * with the UTF-8 code page.
 */
#include "tests/sonorell/state/backends.h"

#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state::testing {

std::vector<Backend> Backends() {
    return {{"OwnIniUtf8", [] { return std::make_unique<IniFileProfile>(); },
             [] { return std::make_unique<Utf8CodePage>(); }}};
}

}  // namespace sonorell::state::testing
