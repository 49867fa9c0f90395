// Converting a text from the ANSI code page to the OEM (console) code page
// without moving anything: every character keeps its number of bytes, so
// the file keeps its length and every line its place (a batch script that
// cmd is reading while it is converted goes on at the right byte).
#pragma once

#include <functional>
#include <string>

namespace win2dos {

// What the code pages say about one character.
struct CharacterMapping {
    // The length in bytes (1 or 2) of the ANSI character that starts with
    // this byte.
    std::function<std::size_t(unsigned char leadByte)> ansiLength;
    // The OEM bytes of one ANSI character; empty when the OEM code page has
    // no exact equivalent.
    std::function<std::string(const std::string& ansiCharacter)> toOem;
};

// The converted text, as long as `ansi`. A character whose OEM form is
// missing or has another length becomes question marks, one per byte (one
// `?` for the characters of a single-byte code page).
std::string ToOemInPlace(const std::string& ansi, const CharacterMapping& mapping);

}  // namespace win2dos
