// The paths that a dropped-files handle (WM_DROPFILES) carries, each whole
// however long. The handle stays the caller's to release (DragFinish).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace common {

std::vector<std::wstring> DroppedPaths(HDROP drop);

}  // namespace common
