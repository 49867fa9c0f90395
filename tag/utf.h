// UTF-8 and UTF-16 conversion for the tagger's portable core (the wide
// command line of Windows, UTF-8 inside and in the Vorbis comments).
#pragma once

#include <string>

namespace tag {

// Unpaired surrogates and invalid bytes become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
std::u32string Utf8ToUtf32(const std::string& text);
std::string Utf32ToUtf8(const std::u32string& text);

}  // namespace tag
