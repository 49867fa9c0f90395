// Conversions between the core's wide text and the system's ANSI code page,
// used exactly where a stored or outside format needs ANSI.
#pragma once

#include <string>

namespace sonorell {

std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& text);

}  // namespace sonorell
