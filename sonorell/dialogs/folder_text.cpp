/*
 * Makes a chosen folder path end with a backslash, adding one only when missing.
 */
#include "sonorell/dialogs/folder_text.h"

namespace sonorell {

std::wstring BrowsedFolderText(const std::wstring& path) {
    if (path.empty() || path.back() == L'\\') return path;
    return path + L'\\';
}

}  // namespace sonorell
