// Whole numbers as a user writes them on a command line, or a script names
// its parts: decimal digits only, no sign and no blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace common {

// The value of `text` when it is 1 to maxDigits decimal digits (maxDigits
// at most 18, so the value never overflows); false for anything else.
template <typename Char>
bool ParseDecimal(std::basic_string_view<Char> text, std::size_t maxDigits, std::uint64_t& value) {
    if (text.empty() || text.size() > maxDigits || maxDigits > 18) return false;
    std::uint64_t n = 0;
    for (const Char c : text) {
        if (c < Char('0') || c > Char('9')) return false;
        n = n * 10 + static_cast<std::uint64_t>(c - Char('0'));
    }
    value = n;
    return true;
}

inline bool ParseDecimal(std::string_view text, std::size_t maxDigits, std::uint64_t& value) {
    return ParseDecimal<char>(text, maxDigits, value);
}
inline bool ParseDecimal(std::wstring_view text, std::size_t maxDigits, std::uint64_t& value) {
    return ParseDecimal<wchar_t>(text, maxDigits, value);
}

}  // namespace common
