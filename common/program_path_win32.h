// The full path of the running program's own file, by the wide call: the
// ANSI one of a folder outside the code page holds "?" and names nothing.
#pragma once

#include <string>

namespace common {

// Empty when Windows cannot tell it.
std::wstring ProgramFilePath();

}  // namespace common
