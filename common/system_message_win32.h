// The system's text for a Windows error code, without its trailing line
// break; "error N" when the system has none.
#pragma once

#include <windows.h>

#include <string>

namespace common {

std::wstring SystemMessage(DWORD code);

}  // namespace common
