// The 8-bit code page of the state file. On Windows it is the system's
// ANSI code page; natively a stand-in (UTF-8) plays its part.
#pragma once

#include <cstddef>
#include <string>

namespace sonorell::state {

class CodePage {
public:
    virtual ~CodePage() = default;
    // Characters the code page cannot hold become a replacement byte.
    virtual std::string FromWide(const std::wstring& text) const = 0;
    // Byte sequences that are not valid become a replacement character.
    virtual std::wstring ToWide(const std::string& bytes) const = 0;
    // The length of the longest prefix of bytes that ends on a character
    // boundary, so a cut value never ends in half a character.
    virtual std::size_t WholeCharacterPrefix(const std::string& bytes) const = 0;
    // The length of what a read buffer of `bufferUnits` units (one for the
    // terminator) keeps of a value: its whole characters within the
    // buffer. A unit is one byte here; a code page for a file of wider
    // units counts its own.
    virtual std::size_t ReadBufferPrefix(const std::string& bytes, std::size_t bufferUnits) const {
        const std::size_t fits = bufferUnits == 0 ? 0 : bufferUnits - 1;
        return WholeCharacterPrefix(bytes.substr(0, fits));
    }
};

}  // namespace sonorell::state
