// The code page of a Unicode (UTF-16) state file as the store sees it:
// UTF-8 bytes between the store and the profile calls, every character
// kept, and the read buffer counted in UTF-16 units, as the wide profile
// calls count it.
#pragma once

#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state {

class Utf16FileCodePage : public Utf8CodePage {
public:
    std::size_t ReadBufferPrefix(const std::string& bytes, std::size_t bufferUnits) const override;
};

}  // namespace sonorell::state
