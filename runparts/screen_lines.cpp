#include "runparts/screen_lines.h"

#include "common/text_convert.h"

namespace runparts {

bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned long cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::wstring DecodeLine(std::string_view bytes, const CodePageDecoder& codePage) {
    if (IsUtf8(bytes)) return common::Utf8ToWide(bytes);
    return codePage(bytes);
}

std::wstring RenderLine(std::wstring_view text) {
    std::wstring shown;
    std::size_t column = 0;
    for (wchar_t c : text) {
        if (c == L'\r') {
            column = 0;
        } else if (c == L'\b') {
            if (column > 0) --column;
        } else {
            if (column < shown.size())
                shown[column] = c;
            else
                shown.push_back(c);
            ++column;
        }
    }
    const std::size_t end = shown.find_last_not_of(L' ');
    shown.resize(end == std::wstring::npos ? 0 : end + 1);
    return shown;
}

std::vector<std::wstring> ScreenLines(std::string_view output, const CodePageDecoder& codePage) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        lines.push_back(RenderLine(DecodeLine(output.substr(start, end - start), codePage)));
        start = end + 1;
    }
    return lines;
}

}  // namespace runparts
