// A tiny stand-in for code page 936: plain ASCII bytes, plus the few
// double-byte characters the tests use. One of them (乗, 81 5C) has a
// backslash as its second byte, the classic trap for byte-wise splitting.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace sonorell::testing {

inline constexpr char kYin[] = "\xD2\xF4";    // 音
inline constexpr char kYue[] = "\xC0\xD6";    // 乐
inline constexpr char kCheng[] = "\x81\x5C";  // 乗

inline std::wstring DecodeFake936(std::string_view bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            continue;
        }
        if (i + 1 >= bytes.size()) throw std::runtime_error("lead byte without trail byte");
        const std::string_view pair = bytes.substr(i, 2);
        if (pair == kYin)
            out.push_back(L'音');
        else if (pair == kYue)
            out.push_back(L'乐');
        else if (pair == kCheng)
            out.push_back(L'乗');
        else
            throw std::runtime_error("byte pair outside the fake code page");
        ++i;
    }
    return out;
}

}  // namespace sonorell::testing
