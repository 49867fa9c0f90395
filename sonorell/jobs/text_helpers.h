// Text and path helpers shared by the jobs and the file list.
#pragma once

#include <string>

namespace sonorell {

// Removes surrounding spaces, NULs, CRs and LFs (spaces first, then the
// control characters from each end, then spaces again). Tabs stay.
std::wstring CleanText(const std::wstring& text);

// The text with a backslash appended unless it already ends with one.
std::wstring AddBackslash(const std::wstring& text);

// Everything up to and including the last backslash or slash; empty when
// the path has neither.
std::wstring FolderOfPath(const std::wstring& path);

enum class NameForm { Name, BaseName };

// The part of the path after its folder: the whole name, or the name cut
// before its last dot.
std::wstring FileNamePart(const std::wstring& path, NameForm form);

// True when every character is printable ASCII (space to "~"): text that
// reads the same in the ANSI code page and in the console's, and that
// breaks no line of a script.
bool IsPrintableAscii(const std::wstring& text);

// Exact comparison of a name's last characters (capitals matter).
bool EndsWith(const std::wstring& text, const std::wstring& tail);

}  // namespace sonorell
