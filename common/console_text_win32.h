// Writing text to a standard handle as the user will read it: wide
// characters to a console (so a name shows whatever the console's code
// page), UTF-8 when the handle is redirected to a file or a pipe.
#pragma once

#include <windows.h>

#include <string_view>

namespace common {

// The code page cmd reads a batch script in: the console's output code page
// (cmd decodes each line it reads with it, so "chcp" changes it for the
// rest of a script), else, without a console, the OEM code page, which a
// new console starts with. win2dos converts scripts into it and runparts
// reads them in it.
UINT ScriptCodePage();

// Nothing happens for a null or invalid handle or an empty text.
void WriteConsoleText(HANDLE handle, std::wstring_view text);
// The same for UTF-8 text, whose bytes go out unchanged when redirected.
void WriteConsoleUtf8(HANDLE handle, std::string_view utf8);

}  // namespace common
