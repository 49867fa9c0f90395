// Making outside text (file and folder names, tag values) safe to put into
// a batch script line, so that each tool receives exactly that text.
//
// cmd expands %...% even inside double quotes, so "x%foo%.wav" would name a
// different file; every % is doubled. A " inside quoted text is written
// "": cmd sees the quotes close and reopen at once, so & | < > ^ after it
// stay text, and a program that splits its command line by the usual rules
// gets one literal ". Outside quotes, ^ & | < > would also split or
// redirect the command, so there they are escaped with ^.
#pragma once

#include <string>

namespace sonorell {

// For text that stands between double quotes in a script line.
std::wstring BatchQuotedText(const std::wstring& text);

// For free text (a tag value, a naming scheme) that a program receives as
// one quoted argument: as BatchQuotedText, and each run of backslashes that
// stands before a quote (an inner one or the closing one) doubled, because
// the usual command-line rules read 2n backslashes there as n.
std::wstring BatchArgumentText(const std::wstring& text);

// The backslash step of BatchArgumentText alone: each run of backslashes
// before a quote (an inner one or the closing one) doubled.
std::wstring ArgumentBackslashes(const std::wstring& text);

// For text that stands outside quotes in a script line.
std::wstring BatchBareText(const std::wstring& text);

}  // namespace sonorell
