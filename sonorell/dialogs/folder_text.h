// The folder browser's answer as the rest of the program wants it.
#pragma once

#include <string>

namespace sonorell {

// The chosen folder with a backslash appended unless it already ends with
// one (a drive root such as D:\ keeps its single backslash); empty stays
// empty, meaning nothing was chosen.
std::wstring BrowsedFolderText(const std::wstring& path);

}  // namespace sonorell
