/*
 * Gives the portable builds a program folder, title and decimal mark fixed at construction, and
 * deletes files through the C library.
 */
#include "sonorell/state/state_environment.h"

#include <cstdio>
#include <utility>

#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state {

FixedStateEnvironment::FixedStateEnvironment(std::wstring programFolder, std::wstring applicationTitle,
                                             wchar_t decimalMark)
    : programFolder_(std::move(programFolder)),
      applicationTitle_(std::move(applicationTitle)),
      decimalMark_(decimalMark) {}

void FixedStateEnvironment::DeleteFileAt(const std::wstring& path) {
    if (path.empty()) return;
    // The wide path becomes UTF-8 and then local form; a failure of remove is ignored.
    std::remove(LocalFilePath(Utf8CodePage().FromWide(path)).c_str());
}

}  // namespace sonorell::state
