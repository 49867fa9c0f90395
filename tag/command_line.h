// Splits a Windows command line into arguments by the usual rules (those of
// CommandLineToArgvW and the C run time):
// - the program name runs to the next space or tab, or between quotes when
//   it starts with one (no other rule applies to it);
// - spaces and tabs outside quotes separate arguments;
// - 2n backslashes before a quote give n backslashes, and the quote opens
//   or closes a quoted part; 2n+1 backslashes before a quote give n
//   backslashes and a literal quote; other backslashes are literal;
// - inside a quoted part, "" is one literal quote and the part goes on.
#pragma once

#include <string>
#include <vector>

namespace tag {

// Every argument after the program name.
std::vector<std::u16string> SplitCommandLine(const std::u16string& line);

}  // namespace tag
