// The UTF-8 stand-in for the ANSI code page.
#include <gtest/gtest.h>

#include "sonorell/state/utf16_file_code_page.h"
#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state {
namespace {

TEST(Utf8CodePage, ChineseAndAsciiRoundTrip) {
    Utf8CodePage cp;
    const std::wstring text = L"\x6807\x7B7E\x914D\x7F6E Tag \x00E9";  // 标签配置 Tag é
    std::string bytes = cp.FromWide(text);
    EXPECT_EQ(bytes, "\xE6\xA0\x87\xE7\xAD\xBE\xE9\x85\x8D\xE7\xBD\xAE Tag \xC3\xA9");
    EXPECT_EQ(cp.ToWide(bytes), text);
}

TEST(Utf8CodePage, InvalidBytesBecomeReplacementCharacters) {
    Utf8CodePage cp;
    EXPECT_EQ(cp.ToWide("a\xFF"
                        "b"),
              L"a\xFFFD"
              L"b");
    EXPECT_EQ(cp.ToWide("\xE6\xA0"), L"\xFFFD\xFFFD");            // cut sequence
    EXPECT_EQ(cp.ToWide("\xC0\xAF"), L"\xFFFD\xFFFD");            // overlong "/"
    EXPECT_EQ(cp.ToWide("\xED\xA0\x80"), L"\xFFFD\xFFFD\xFFFD");  // surrogate
}

TEST(Utf8CodePage, WholeCharacterPrefixDropsOnlyACutLastCharacter) {
    Utf8CodePage cp;
    struct Case {
        std::string bytes;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xE6\xA0\x87", 4},  // whole
        {"a\xE6\xA0", 1},      // cut after two of three bytes
        {"a\xE6", 1},          // cut after the first byte
        {"\xF0\x9F\x8E", 0},   // four-byte character cut
        {"\xF0\x9F\x8E\xB5", 4},
        {"\x80\x80\x80\x80", 4},  // stray continuation bytes are left to the decoder
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp.WholeCharacterPrefix(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
}

TEST(Utf16FileCodePage, TheReadBufferCountsUtf16UnitsAndKeepsWholeCharacters) {
    const Utf16FileCodePage cp;
    // 254 units fit in a buffer of 255; a character past U+FFFF takes two.
    const std::string chinese = cp.FromWide(std::wstring(300, L'\x4E2D'));
    EXPECT_EQ(cp.ReadBufferPrefix(chinese, 255), 254u * 3);
    const std::string music = cp.FromWide(std::wstring(253, L'a')) + "\xF0\x9D\x84\x9E";  // U+1D11E
    EXPECT_EQ(cp.ReadBufferPrefix(music, 255), 253u);
    EXPECT_EQ(cp.ReadBufferPrefix(music, 256), music.size());
    EXPECT_EQ(cp.ReadBufferPrefix("abc", 0), 0u);
    EXPECT_EQ(cp.ReadBufferPrefix("ab\xE4\xB8", 255), 2u);  // a cut character is dropped
}

}  // namespace
}  // namespace sonorell::state
