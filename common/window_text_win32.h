// The whole text of a window of this process, however long.
#pragma once

#include <windows.h>

#include <string>

namespace common {

std::wstring WindowText(HWND window);

}  // namespace common
