// The length-keeping conversion, over a small made-up pair of code pages.
#include <gtest/gtest.h>

#include "win2dos/oem_conversion.h"

namespace win2dos {
namespace {

// ANSI: 0xE9 'é' -> OEM 0x82; 0x80 has no OEM form; 0x81 starts a
// two-byte character 0x81 0x40 -> OEM 0x90 0x41 (same length) and
// 0x81 0x41 -> OEM 0x99 (shorter).
CharacterMapping Made() {
    CharacterMapping m;
    m.ansiLength = [](unsigned char lead) -> std::size_t { return lead == 0x81 ? 2 : 1; };
    m.toOem = [](const std::string& c) -> std::string {
        if (c == "\xE9") return "\x82";
        if (c == "\x81\x40") return "\x90\x41";
        if (c == "\x81\x41") return "\x99";
        return {};
    };
    return m;
}

TEST(OemConversion, KeepsEveryByteInItsPlace) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"@echo off\r\nflac \"Caf\xE9.wav\"\r\n", "@echo off\r\nflac \"Caf\x82.wav\"\r\n"},
        {"a\x80z", "a?z"},  // no OEM form: one '?'
        {"\x81\x40!", std::string("\x90\x41!")},
        {"\x81\x41!",
         "?"
         "?!"},               // another length: '?' per byte
        {"end\x81", "end?"},  // a lead byte cut off by the end
        {"", ""},
        {"plain ASCII 100% & more\r\n", "plain ASCII 100% & more\r\n"},
    };
    for (const auto& c : cases) {
        const std::string got = ToOemInPlace(c.in, Made());
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(got.size(), c.in.size());
    }
}

}  // namespace
}  // namespace win2dos
