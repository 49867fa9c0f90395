/*
 * Blocks a file on Windows either by setting its read-only attribute or by opening it with no
 * sharing. Each blocker object lifts its block when destroyed, and a failed attempt returns
 * nullptr instead of a blocker.
 */
#include "tests/sonorell/state/file_blockers.h"

#include <windows.h>

namespace sonorell::state::testing {
namespace {

class ReadOnly : public FileBlocker {
public:
    explicit ReadOnly(std::wstring file) : file_(std::move(file)) {}
    // Setting FILE_ATTRIBUTE_NORMAL clears read-only along with any other attribute the file had.
    ~ReadOnly() override { SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL); }

private:
    std::wstring file_;
};

class Lock : public FileBlocker {
public:
    explicit Lock(HANDLE handle) : handle_(handle) {}
    ~Lock() override { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<FileBlocker> MakeReadOnly(const std::filesystem::path& file) {
    if (!SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) return nullptr;
    return std::make_unique<ReadOnly>(file.wstring());
}

std::unique_ptr<FileBlocker> LockWithoutSharing(const std::filesystem::path& file) {
    // Share mode 0 makes every other open of the file fail until the handle closes, and
    // OPEN_EXISTING makes a missing file fail instead of creating it.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Lock>(handle);
}

}  // namespace sonorell::state::testing
