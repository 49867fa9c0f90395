// The names of a script's parts, for the list of files that failed. Each
// part starts at its label ":sonorell_part_K"; the line after it may be
//   rem sonorell-file "NAME"
// with NAME written as names are written on any line of the script:
// inline ("%%" for one %, "" for one "), as references to environment
// variables ("%SONORELL_T3%"), or pieces of both.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runparts {

// The value of an environment variable; nothing when it is not set.
using VariableLookup = std::function<std::optional<std::wstring>(const std::wstring&)>;

// The quoted text of a "rem sonorell-file" line, outer quotes dropped, as
// cmd would expand it: "%%" is "%", "%NAME%" the variable's value (a
// variable that is not set stays as it is written, so the name still says
// something), "" is ", and a lone "%" is dropped.
std::wstring ExpandFileName(std::wstring_view quoted, const VariableLookup& lookup);

// The names of parts 1..parts in `script`; a part without its label or
// without a "rem sonorell-file" line right after it is "part K".
std::vector<std::wstring> PartNames(std::wstring_view script, int parts, const VariableLookup& lookup);

}  // namespace runparts
