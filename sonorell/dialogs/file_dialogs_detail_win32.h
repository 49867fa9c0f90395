// Pieces of the file dialogs exposed for the Windows-side tests.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "sonorell/dialogs/file_dialog_result.h"

namespace sonorell::detail {

// ShowOpenDialog with a name buffer of the given size, in characters.
FileDialogResult ShowOpenDialogWithBuffer(HWND owner, const std::wstring& filter, bool centreOnOwner,
                                          std::size_t nameBufferChars);

// Stores the owner, installs the centring hook for this thread, runs `show`
// and makes sure the hook is gone afterwards.
BOOL RunWithCentringHook(HWND owner, bool centreOnOwner, const std::function<BOOL()>& show);

// Whether a centring hook is installed at the moment.
bool CentringHookInstalled();

}  // namespace sonorell::detail
