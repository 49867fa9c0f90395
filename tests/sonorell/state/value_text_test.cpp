// Text forms of stored values and the conversions back.
#include <gtest/gtest.h>

#include "sonorell/state/value_text.h"

namespace sonorell::state {
namespace {

// Each case pairs a 32-bit value with its exact text: plain decimal digits, a leading minus for
// negatives and no group separators, up to the int32 maximum.
TEST(NumberText, WholeNumbersArePlainDigits) {
    struct Case {
        std::int32_t value;
        const wchar_t* text;
    };
    for (const Case& c : {Case{0, L"0"}, Case{1, L"1"}, Case{2, L"2"}, Case{7575, L"7575"}, Case{-15, L"-15"},
                          Case{-32768, L"-32768"}, Case{2147483647, L"2147483647"}}) {
        EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    }
}

TEST(NumberText, SinglesHaveSevenSignificantDigitsAndTheUsersMark) {
    struct Case {
        float value;
        wchar_t mark;
        const wchar_t* text;
    };
    // The mark replaces the decimal point and nothing else. Values keep at most seven significant
    // digits, so 1/3 shows as 0.3333333. 12345678 needs eight digits, so it switches to exponent
    // form, rounded to 1.234568E+07. Negative zero shows as a plain 0 with no sign.
    const Case cases[] = {
        {7575.0f, L'.', L"7575"},
        {1234.5f, L'.', L"1234.5"},
        {1234.5f, L',', L"1234,5"},
        {-0.25f, L'.', L"-0.25"},
        {0.1f, L'.', L"0.1"},
        {1.0f / 3.0f, L'.', L"0.3333333"},
        {12345678.0f, L'.', L"1.234568E+07"},
        {-0.0f, L'.', L"0"},
        {4835.0f, L',', L"4835"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value, c.mark), c.text) << c.value;
}

TEST(ValueText, EachKindOfValue) {
    // Booleans come out as capitalised words, and a string value passes through unchanged,
    // including its surrounding spaces.
    EXPECT_EQ(ValueText(true, L'.'), L"True");
    EXPECT_EQ(ValueText(false, L'.'), L"False");
    EXPECT_EQ(ValueText(std::int32_t{2}, L'.'), L"2");
    EXPECT_EQ(ValueText(2.5f, L','), L"2,5");
    EXPECT_EQ(ValueText(std::wstring(L" as is "), L'.'), L" as is ");
}

TEST(TextToInt16, Table) {
    struct Case {
        const wchar_t* text;
        wchar_t mark;
        std::optional<std::int16_t> expected;
    };
    // Halves round to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2), and anything above a
    // half rounds up (2.5000001 to 3). The range is checked after rounding: 32767.4 gives 32767,
    // but 32767.5 rounds to 32768 and fails, while -32768.5 rounds to the even -32768 and passes.
    // Outer spaces, a plus sign and an exponent are accepted; inner spaces, hex, a bare mark or
    // sign, and a point when the mark is a comma are not.
    const Case cases[] = {
        {L"7575", L'.', 7575},
        {L"2.5", L'.', 2},
        {L"3.5", L'.', 4},
        {L"-2.5", L'.', -2},
        {L"-3.5", L'.', -4},
        {L"1234.5", L'.', 1234},
        {L"1235.5", L'.', 1236},
        {L"2.5000001", L'.', 3},
        {L"0.4", L'.', 0},
        {L"  12 ", L'.', 12},
        {L"+7", L'.', 7},
        {L"1e3", L'.', 1000},
        {L"32767", L'.', 32767},
        {L"-32768", L'.', -32768},
        {L"-32768.5", L'.', -32768},
        {L"32767.4", L'.', 32767},
        {L".5", L'.', 0},
        {L"5.", L'.', 5},
        {L"1,5", L',', 2},
        {L"2,5", L',', 2},
        // failures
        {L"40000", L'.', std::nullopt},
        {L"32767.5", L'.', std::nullopt},
        {L"-32769", L'.', std::nullopt},
        {L"abc", L'.', std::nullopt},
        {L"", L'.', std::nullopt},
        {L"  ", L'.', std::nullopt},
        {L"12abc", L'.', std::nullopt},
        {L"0x10", L'.', std::nullopt},
        {L".", L'.', std::nullopt},
        {L"-", L'.', std::nullopt},
        {L"1.5", L',', std::nullopt},
        {L"1e", L'.', std::nullopt},
        {L"1e999", L'.', std::nullopt},
        {L"True", L'.', std::nullopt},
        {L"1 2", L'.', std::nullopt},
        {L"\x4E2D", L'.', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt16(c.text, c.mark), c.expected)
            << "text [" << ::testing::PrintToString(std::wstring(c.text)) << "]";
    }
}

TEST(TextToBoolean, Table) {
    struct Case {
        const wchar_t* text;
        std::optional<bool> expected;
    };
    // The words True and False are accepted only with this exact capitalisation. Any number is
    // accepted: zero gives false and every other value, 2.5 and -1 included, gives true.
    const Case cases[] = {
        {L"True", true},        {L"False", false},       {L"0", false},           {L"1", true},
        {L"-1", true},          {L"0.0", false},         {L"2.5", true},          {L"", std::nullopt},
        {L"yes", std::nullopt}, {L"true", std::nullopt}, {L"TRUE", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToBoolean(c.text, L'.'), c.expected) << ::testing::PrintToString(std::wstring(c.text));
}

TEST(FlagFromText, Table) {
    struct Case {
        const wchar_t* text;
        bool expected;
    };
    // Unlike TextToBoolean this never fails. Only "1" or "true" in any capitalisation gives true;
    // every other text, including "-1", " 1" and "1.0", gives false.
    const Case cases[] = {
        {L"1", true},   {L"true", true},   {L"True", true}, {L"TRUE", true}, {L"tRuE", true},
        {L"", false},   {L"0", false},     {L"-1", false},  {L"yes", false}, {L"2", false},
        {L" 1", false}, {L"truee", false}, {L"1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagFromText(c.text), c.expected) << ::testing::PrintToString(std::wstring(c.text));
}

}  // namespace
}  // namespace sonorell::state
