/*
 * Implements UTF-8 as a code page by forwarding each conversion, and the whole-character prefix,
 * to the shared text conversion helpers, which do all the work.
 */
#include "sonorell/state/utf8_code_page.h"

#include "common/text_convert.h"

namespace sonorell::state {

std::string Utf8CodePage::FromWide(const std::wstring& text) const {
    return common::WideToUtf8(text);
}

std::wstring Utf8CodePage::ToWide(const std::string& bytes) const {
    return common::Utf8ToWide(bytes);
}

std::size_t Utf8CodePage::WholeCharacterPrefix(const std::string& bytes) const {
    return common::Utf8WholeCharacterPrefix(bytes);
}

}  // namespace sonorell::state
