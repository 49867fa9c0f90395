// UTF-8 as the state file's code page: what the native builds use, where
// there is no ANSI code page. Every character survives, and a cut value
// loses a whole multi-byte character rather than leaving half of one.
#pragma once

#include "sonorell/state/code_page.h"

namespace sonorell::state {

class Utf8CodePage : public CodePage {
public:
    std::string FromWide(const std::wstring& text) const override;
    std::wstring ToWide(const std::string& bytes) const override;
    std::size_t WholeCharacterPrefix(const std::string& bytes) const override;
};

}  // namespace sonorell::state
