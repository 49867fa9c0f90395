// Text forms of the values in the state file, and the conversions that
// turn stored text back into values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sonorell/state/property_value.h"

namespace sonorell::state {

// Whole numbers: plain decimal digits, "-" when negative.
std::wstring NumberText(std::int32_t value);
// Single precision: at most seven significant digits, the user's decimal
// mark; a whole value prints as plain digits.
std::wstring NumberText(float value, wchar_t decimalMark);
// "True" or "False".
std::wstring BooleanText(bool value);
// Any property value in its stored form.
std::wstring ValueText(const PropertyValue& value, wchar_t decimalMark);

// A decimal number (fraction with the user's decimal mark, optional
// exponent, blanks around it) rounded to the nearest whole number, a half
// going to the even neighbour. Fails on anything that is not a number, the
// empty text included, and on results outside -32768..32767.
std::optional<std::int16_t> TextToInt16(const std::wstring& text, wchar_t decimalMark);

// "True", "False", or a number (0 false, any other true); else fails.
std::optional<bool> TextToBoolean(const std::wstring& text, wchar_t decimalMark);

// The flag test of a stored text: true for "1" or "true" in any case.
bool FlagFromText(const std::wstring& text);

}  // namespace sonorell::state
