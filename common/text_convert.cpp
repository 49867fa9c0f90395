#include "common/text_convert.h"

namespace common {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <typename Unit>
void AppendUnits(std::basic_string<Unit>& out, char32_t c) {
    if constexpr (sizeof(Unit) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<Unit>(0xD800 + (c >> 10));
            out += static_cast<Unit>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<Unit>(c);
}

// Length of a sequence from its first byte; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Code units (UTF-16 when they are two bytes wide, UTF-32 when four) to
// UTF-8; an unpaired surrogate or a value past U+10FFFF becomes U+FFFD.
template <typename Unit>
std::string UnitsToUtf8(std::basic_string_view<Unit> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = static_cast<char32_t>(units[i]);
        if constexpr (sizeof(Unit) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
                char32_t low = static_cast<char32_t>(units[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

// The character whose UTF-8 sequence starts at utf8[i] and the sequence's
// length; 0 when no well-formed sequence starts there (a stray or cut-short
// one, an overlong form, a surrogate, a value past U+10FFFF).
std::size_t SequenceAt(std::string_view utf8, std::size_t i, char32_t& c) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = SequenceLength(b);
    if (len == 0 || i + len > utf8.size()) return 0;
    c = len == 1 ? b : (b & (0x7F >> len));
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char cb = static_cast<unsigned char>(utf8[i + k]);
        if (!IsContinuation(cb)) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return len;
}

template <typename Unit>
std::basic_string<Unit> Utf8ToUnits(std::string_view utf8) {
    std::basic_string<Unit> out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = SequenceAt(utf8, i, c);
        if (len == 0) {
            AppendUnits(out, kReplacement);
            ++i;
            continue;
        }
        AppendUnits(out, c);
        i += len;
    }
    return out;
}

}  // namespace

std::string WideToUtf8(std::wstring_view wide) {
    return UnitsToUtf8(wide);
}

std::wstring Utf8ToWide(std::string_view utf8) {
    return Utf8ToUnits<wchar_t>(utf8);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return UnitsToUtf8(utf16);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return Utf8ToUnits<char16_t>(utf8);
}

std::string Utf32ToUtf8(std::u32string_view utf32) {
    return UnitsToUtf8(utf32);
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    return Utf8ToUnits<char32_t>(utf8);
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t len = SequenceAt(bytes, i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::size_t Utf8WholeCharacterPrefix(std::string_view bytes) {
    // Only the last sequence can be incomplete: step back over at most three
    // continuation bytes to its first byte.
    std::size_t n = bytes.size();
    std::size_t back = 0;
    while (back < 3 && back < n && IsContinuation(static_cast<unsigned char>(bytes[n - 1 - back]))) ++back;
    if (back == n) return n;
    std::size_t start = n - 1 - back;
    std::size_t len = SequenceLength(static_cast<unsigned char>(bytes[start]));
    if (len > back + 1) return start;  // the last character was cut
    return n;
}

}  // namespace common
