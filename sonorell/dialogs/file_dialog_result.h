// The answer of the open and save file dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonorell {

struct FileDialogResult {
    // Number of chosen files; 0 when nothing was chosen.
    std::int16_t fileCount = 0;
    // The chosen names without folder, in the order the dialog gave them
    // (fileNames[0] is the first). Empty when nothing was chosen.
    std::vector<std::wstring> fileNames;
    // One file: its folder, ending with a backslash. Several files: the
    // folder as the dialog gave it (no trailing backslash except for a
    // drive root such as D:\). Empty when nothing was chosen.
    std::wstring folderPath;
    // True when the dialog gave no file.
    bool cancelled = true;
    // True when the user chose more names than the dialog could hand back;
    // the result is then cancelled and the user has been told.
    bool selectionTooLarge = false;
};

}  // namespace sonorell
