// What win2dos checks before and does besides the conversion: it converts
// only text, and it turns its own call in the script into a remark, so a
// script that is run a second time does not convert itself again (its
// names are in the OEM code page already; a second conversion would take
// them for ANSI and change them, an "é" of code page 850 into a "?").
#pragma once

#include <cstddef>
#include <string>

namespace win2dos {

// False for a file that is not text: one with a NUL byte, or with a
// control character that no text or batch file holds (every C0 control
// but tab, line feed, vertical tab, form feed, carriage return, end of
// file 0x1A and escape 0x1B).
bool LooksLikeText(const std::string& bytes);

// Turns each line that calls win2dos on `ownArgument` (the file name as
// this run was given it, in the script's code page; compared without
// regard to ASCII capitals, quoted or not, with "win2dos" or
// "win2dos.exe", after blanks or "@") into a remark of the same length:
// the command word becomes "rem" and blanks, the rest of the line stays.
// Returns the number of lines changed.
std::size_t RemarkOwnCalls(std::string& script, const std::string& ownArgument);

}  // namespace win2dos
