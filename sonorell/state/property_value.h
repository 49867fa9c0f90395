// A property value as a control hands it out or takes it: text, a whole
// number, a single-precision number or a boolean.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace sonorell::state {

using PropertyValue = std::variant<bool, std::int32_t, float, std::wstring>;

}  // namespace sonorell::state
