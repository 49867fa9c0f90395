/*
 * Both blockers return nullptr here, which tells callers this platform cannot block a file that
 * way.
 */
#include "tests/sonorell/state/file_blockers.h"

namespace sonorell::state::testing {

std::unique_ptr<FileBlocker> MakeReadOnly(const std::filesystem::path&) {
    return nullptr;
}
std::unique_ptr<FileBlocker> LockWithoutSharing(const std::filesystem::path&) {
    return nullptr;
}

}  // namespace sonorell::state::testing
