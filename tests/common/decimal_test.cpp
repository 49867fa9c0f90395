// Whole numbers from a command line: digits only, bounded in length.
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <string>

TEST(Decimal, DigitsOnlyAndNoMoreThanAllowed) {
    const struct {
        std::string text;
        std::size_t maxDigits;
        bool ok;
        std::uint64_t value;
    } cases[] = {
        {"0", 4, true, 0},
        {"7", 1, true, 7},
        {"0042", 4, true, 42},
        {"9999", 4, true, 9999},
        {"10000", 4, false, 0},
        {"", 4, false, 0},
        {"-1", 4, false, 0},
        {"+1", 4, false, 0},
        {" 1", 4, false, 0},
        {"1 ", 4, false, 0},
        {"1e3", 4, false, 0},
        {"0x10", 4, false, 0},
        {"999999999999999999", 18, true, 999999999999999999ull},
        {"1", 19, false, 0},  // more digits than a value can hold is no bound
    };
    for (const auto& c : cases) {
        std::uint64_t value = 12345;
        EXPECT_EQ(common::ParseDecimal(std::string_view(c.text), c.maxDigits, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << c.text;  // untouched when refused
        const std::wstring wide(c.text.begin(), c.text.end());
        std::uint64_t wideValue = 12345;
        EXPECT_EQ(common::ParseDecimal(std::wstring_view(wide), c.maxDigits, wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, value) << c.text;
    }
    // A digit of another script is no digit here.
    std::uint64_t value = 0;
    EXPECT_FALSE(common::ParseDecimal(std::wstring_view(L"\xFF11"), 4, value));  // fullwidth 1
}
