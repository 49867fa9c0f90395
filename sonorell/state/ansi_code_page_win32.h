// The system's ANSI code page (CP_ACP), as the A profile calls use it.
#pragma once

#include "sonorell/state/code_page.h"

namespace sonorell::state {

class AnsiCodePage : public CodePage {
public:
    std::string FromWide(const std::wstring& text) const override;
    std::wstring ToWide(const std::string& bytes) const override;
    std::size_t WholeCharacterPrefix(const std::string& bytes) const override;
};

}  // namespace sonorell::state
