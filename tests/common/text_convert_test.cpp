// The portable conversions between UTF-8 and wide text.
#include "common/text_convert.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace std::string_literals;

TEST(TextConvert, Utf8AndWideRoundTrip) {
    // U+1F3B5: a surrogate pair where wchar_t has 16 bits.
    const std::wstring note = sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83C), wchar_t(0xDFB5)}
                                                   : std::wstring(1, static_cast<wchar_t>(0x1F3B5));
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"plain.flac", L"plain.flac"},
        {"\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9", L"\x4E2D\x6587 \x00E9"},  // 中文 é
        {"\xEF\xBF\xBF", L"\xFFFF"},                                    // last of the basic plane
        {"\xF0\x9F\x8E\xB5", note},
        {"a\0b\0"s, L"a\0b\0"s},  // embedded NULs survive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::Utf8ToWide(c.utf8), c.wide) << ::testing::PrintToString(c.utf8);
        EXPECT_EQ(common::WideToUtf8(c.wide), c.utf8) << ::testing::PrintToString(c.utf8);
    }
}

TEST(TextConvert, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         L"a\xFFFD"
         L"b"},                                             // byte that starts nothing
        {"\xE6\xA0", L"\xFFFD\xFFFD"},                      // cut sequence
        {"\xE6\xA0x", L"\xFFFD\xFFFDx"},                    // sequence broken by ASCII
        {"\xC0\xAF", L"\xFFFD\xFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // past U+10FFFF
        {"\x80", L"\xFFFD"},                                // stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(common::Utf8ToWide(c.utf8), c.wide) << ::testing::PrintToString(c.utf8);
}

// Well-formed exactly where the decoders give no U+FFFD: the rule that
// Checkwyn's tag check and runparts' choice of a line's decoding share.
TEST(TextConvert, IsUtf8WhereNothingIsReplaced) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {u8"测试 ünï 🎵", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last
        {"\xE9t\xE9", false},         // Latin-1
        {"Caf\x82", false},           // code page 850
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong in three bytes
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE6\xB5", false},          // cut short
        {"\xE6\xB5x", false},         // broken by ASCII
        {"\x80", false},              // stray continuation byte
    };
    for (const auto& [bytes, ok] : cases) {
        EXPECT_EQ(common::IsUtf8(bytes), ok) << ::testing::PrintToString(bytes);
        EXPECT_EQ(common::Utf8ToWide(bytes).find(L'\xFFFD') == std::wstring::npos, ok)
            << ::testing::PrintToString(bytes);
    }
}

TEST(TextConvert, UnpairedSurrogateBecomesReplacementCharacter) {
    const std::wstring lone{L'a', wchar_t(0xD800), L'b'};
    EXPECT_EQ(common::WideToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b");
    const std::wstring lowFirst{wchar_t(0xDC00), wchar_t(0xD800)};
    EXPECT_EQ(common::WideToUtf8(lowFirst), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextConvert, WholeCharacterPrefixDropsOnlyACutLastCharacter) {
    struct Case {
        std::string bytes;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", 0},      {"abc", 3},          {"a\xE6\xA0\x87", 4},    {"a\xE6\xA0", 1},
        {"a\xE6", 1}, {"\xF0\x9F\x8E", 0}, {"\xF0\x9F\x8E\xB5", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::Utf8WholeCharacterPrefix(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
}

// Explicit UTF-16 and UTF-32 follow the same rules whatever wchar_t is.
TEST(TextConvert, Utf16AndUtf32FollowTheSameRules) {
    const std::string text = "a é 晨 𝄞";
    EXPECT_EQ(common::Utf16ToUtf8(common::Utf8ToUtf16(text)), text);
    EXPECT_EQ(common::Utf8ToUtf16(text).size(), 8u);
    EXPECT_EQ(common::Utf8ToUtf32("\xC3"), U"\xFFFD");
    EXPECT_EQ(common::Utf8ToUtf32("\xE6\x99x"), U"\xFFFD\xFFFDx");
    EXPECT_EQ(common::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
