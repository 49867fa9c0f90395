// What can stand between the store and its file on the platform at hand:
// the read-only attribute and another program holding the file open
// without sharing. Natively (where root ignores both) they are not made.
#pragma once

#include <filesystem>
#include <memory>

namespace sonorell::state::testing {

class FileBlocker {
public:
    virtual ~FileBlocker() = default;  // lifts the block
};

// nullptr where the platform cannot block that way.
std::unique_ptr<FileBlocker> MakeReadOnly(const std::filesystem::path& file);
std::unique_ptr<FileBlocker> LockWithoutSharing(const std::filesystem::path& file);

}  // namespace sonorell::state::testing
