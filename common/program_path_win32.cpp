#include "common/program_path_win32.h"

#include <windows.h>

#include <vector>

namespace common {

std::wstring ProgramFilePath() {
    // A path longer than the buffer comes back cut; try again with more room.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace common
