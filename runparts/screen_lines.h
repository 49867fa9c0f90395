// A part's output as the console would have shown it: lines decoded as
// UTF-8 when they are valid UTF-8 (flac, metaflac and Tag.exe write UTF-8
// when redirected), else in the console's code page (cmd's own messages),
// and redrawn as a terminal redraws them (flac's progress goes back with
// "\r" and "\b" and writes over itself), so only the final text of each
// line is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runparts {

// Turns bytes in the console's code page into text.
using CodePageDecoder = std::function<std::wstring(std::string_view)>;

// One line's bytes as text: UTF-8 when valid (common::IsUtf8), else through `codePage`.
std::wstring DecodeLine(std::string_view bytes, const CodePageDecoder& codePage);

// What a terminal shows of one line's text: "\r" goes back to its start,
// "\b" one character back, and what follows writes over what was there.
// Blanks at its end are dropped.
std::wstring RenderLine(std::wstring_view text);

// The lines of `output` (split at "\n"; a last line without one counts
// too), each decoded and rendered.
std::vector<std::wstring> ScreenLines(std::string_view output, const CodePageDecoder& codePage);

}  // namespace runparts
