// Conversion between wide text and the system's ANSI code page, which the
// "A" dialog calls speak.
#pragma once

#include <string>
#include <string_view>

namespace sonorell {

std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);

}  // namespace sonorell
