// The full path of a path, as Windows resolves it.
#pragma once

#include <string>

namespace common {

// `path` with the current folder, "." and ".." resolved
// (GetFullPathNameW), however long the result; `path` itself when Windows
// cannot say.
std::wstring FullPathName(const std::wstring& path);

}  // namespace common
