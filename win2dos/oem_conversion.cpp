/*
 * Walks the text one character at a time, asking the mapping for each character's length and OEM
 * bytes, and emits exactly as many bytes as it consumed.
 */
#include "win2dos/oem_conversion.h"

namespace win2dos {

std::string ToOemInPlace(const std::string& ansi, const CharacterMapping& mapping) {
    std::string out;
    out.reserve(ansi.size());
    std::size_t i = 0;
    while (i < ansi.size()) {
        const auto lead = static_cast<unsigned char>(ansi[i]);
        if (lead < 0x80) {  // ASCII is the same in every ANSI and OEM code page
            out += ansi[i++];
            continue;
        }
        std::size_t n = mapping.ansiLength(lead);
        if (n < 1) n = 1;
        // A two-byte lead at the very end shrinks n to 1 and becomes one '?'.
        if (i + n > ansi.size()) n = ansi.size() - i;
        const std::string character = ansi.substr(i, n);
        const std::string oem = mapping.toOem(character);
        out += oem.size() == n ? oem : std::string(n, '?');
        i += n;
    }
    return out;
}

}  // namespace win2dos
