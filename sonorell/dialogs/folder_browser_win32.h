// The shell's folder browser.
#pragma once

#include <windows.h>

#include <string>

namespace sonorell {

// Lets the user choose a file-system folder; `prompt` is shown above the
// folder tree. Returns the folder ending with a backslash, or an empty text
// when the user cancelled or chose something that is not a folder on disk.
std::wstring BrowseForFolder(HWND owner, const std::wstring& prompt);

}  // namespace sonorell
