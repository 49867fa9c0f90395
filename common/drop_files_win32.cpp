/*
 * Reads every path out of a dropped-files handle, sizing each buffer from a length query.
 */
#include "common/drop_files_win32.h"

namespace common {

std::vector<std::wstring> DroppedPaths(HDROP drop) {
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The length excludes the terminating null, hence one more unit; resizing to got then
        // drops it.
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(got);
        paths.push_back(path);
    }
    return paths;
}

}  // namespace common
