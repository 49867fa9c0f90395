#include "sonorell/state/utf16_file_code_page.h"

namespace sonorell::state {

std::size_t Utf16FileCodePage::ReadBufferPrefix(const std::string& bytes, std::size_t bufferUnits) const {
    const std::size_t fits = bufferUnits == 0 ? 0 : bufferUnits - 1;
    const std::size_t whole = WholeCharacterPrefix(bytes);
    std::size_t units = 0, i = 0;
    while (i < whole) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // A sequence's length from its first byte; a character past U+FFFF
        // (four bytes) takes two UTF-16 units.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t need = length == 4 ? 2 : 1;
        if (units + need > fits || i + length > whole) break;
        units += need;
        i += length;
    }
    return i;
}

}  // namespace sonorell::state
