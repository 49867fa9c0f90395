// The system's text for a Windows error code, without its trailing line
// break; "error N" when the system has none.
#pragma once

#include <windows.h>

#include <string>

namespace common {

std::wstring SystemMessage(DWORD code);
// The same in UTF-8, for the programs' byte-string messages.
std::string SystemMessageUtf8(DWORD code);

}  // namespace common
