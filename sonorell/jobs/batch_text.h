// Making outside text (file and folder names, tag values) safe to put into
// a batch script line, so that each tool receives exactly that text.
//
// cmd expands %...% even inside double quotes, so "x%foo%.wav" would name a
// different file; every % is doubled. Outside quotes, ^ & | < > would also
// split or redirect the command, so there they are escaped with ^.
#pragma once

#include <string>

namespace sonorell {

// For text that stands between double quotes in a script line.
std::wstring BatchQuotedText(const std::wstring& text);

// For text that stands outside quotes in a script line.
std::wstring BatchBareText(const std::wstring& text);

}  // namespace sonorell
