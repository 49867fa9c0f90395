/*
 * Turns a part's raw output into the lines a console would show: each line, split at "\n", is
 * decoded, UTF-8 first, and then replayed character by character over a line buffer so that "\r"
 * and "\b" make later text overwrite earlier text.
 */
#include "runparts/screen_lines.h"

#include "common/text_convert.h"

namespace runparts {

std::wstring DecodeLine(std::string_view bytes, const CodePageDecoder& codePage) {
    if (common::IsUtf8(bytes)) return common::Utf8ToWide(bytes);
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
            // e.g. "50%\r100%" ends as "100%", and "ab\rc" as "cb".
            if (column < shown.size())
                shown[column] = c;
            else
                shown.push_back(c);
            ++column;
        }
    }
    const std::size_t end = shown.find_last_not_of(L' ');
    // Only spaces are trimmed, so a line of nothing but spaces becomes empty.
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
