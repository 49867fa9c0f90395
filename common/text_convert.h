// Text conversion between UTF-8, wide text and (on Windows) the system's
// ANSI code page. Every function takes explicit lengths, so embedded NULs
// survive (the file dialogs' filters and name lists are NUL-separated).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// UTF-8 to wide text (UTF-16 on Windows, UTF-32 elsewhere). A byte that does
// not start a valid sequence (stray, overlong, surrogate, past U+10FFFF or
// cut short) becomes one U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

// Wide text to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

// The same rules for explicit UTF-16 and UTF-32, for portable code that must
// not depend on the width of wchar_t (a Windows command line, code points).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view utf32);

// True when `bytes` is well-formed UTF-8: no stray or cut-short sequence,
// overlong form, surrogate or value past U+10FFFF (what the decoders above
// turn into U+FFFD).
bool IsUtf8(std::string_view bytes);

// The length of the longest prefix of UTF-8 bytes that ends on a character
// boundary, so a cut value never ends in half a character.
std::size_t Utf8WholeCharacterPrefix(std::string_view utf8);

#ifdef _WIN32
// The ANSI code page (CP_ACP), as the "A" calls and the batch scripts speak
// it. WideToAnsi replaces what the code page cannot hold (Windows' best fit
// or the default character, usually "?"); use ToAnsiExact where such a
// replacement must not pass unnoticed.
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);

// Text in any code page (as MultiByteToWideChar reads it) as wide text.
std::wstring CodePageToWide(unsigned codePage, std::string_view bytes);

// True when every character of wide has an exact form in the ANSI code page
// (no best fit, no default character, and the bytes read back as wide);
// out then holds the bytes. On false, out is left empty.
bool ToAnsiExact(std::wstring_view wide, std::string& out);

// True when the text comes through a batch script unchanged: it has an
// exact form in the code page `ansi` (the one a script is written in), and
// each of its characters converts to an exact form of the same length in
// the code page `oem` (as win2dos converts a script for the console, which
// keeps every character's length). Exact means no best fit, no default
// character, and the bytes read back as the same character.
bool CarriedThroughCodePages(std::wstring_view wide, unsigned ansi, unsigned oem);
#endif

}  // namespace common
