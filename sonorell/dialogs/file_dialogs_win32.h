// The open and save file dialogs, centred over their owner or on the screen.
#pragma once

#include <windows.h>

#include <string>

#include "sonorell/dialogs/file_dialog_result.h"

namespace sonorell {

// Size of the open dialog's file-name buffer, in characters (UTF-16 units):
// room for a few thousand names. A name takes at least two units with its
// NUL, so the count always fits FileDialogResult::fileCount.
inline constexpr std::size_t kOpenNameBufferChars = 65536;
// The save dialog hands back one path.
inline constexpr std::size_t kSaveNameBufferChars = 2048;
inline constexpr std::size_t kFileTitleBufferChars = 2048;

// Lets the user choose one or more existing files. `filter` holds
// description and pattern pairs separated by NUL or "|". When the choice
// does not fit the name buffer the user is told in a message box and the
// result is cancelled with selectionTooLarge set.
FileDialogResult ShowOpenDialog(HWND owner, const std::wstring& filter, bool centreOnOwner);

// Lets the user choose a file name to write. `filter` pairs are separated by
// NUL only. No question is asked when the file exists.
FileDialogResult ShowSaveDialog(HWND owner, const std::wstring& filter, bool multiSelect, bool centreOnOwner);

// WH_CBT hook procedures: on the first HCBT_ACTIVATE they move the window
// being activated to the middle of the stored owner window, or of the
// primary screen, and remove themselves.
LRESULT CALLBACK CentreOnOwnerHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CentreOnScreenHook(int code, WPARAM wParam, LPARAM lParam);

}  // namespace sonorell
