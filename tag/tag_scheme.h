// Reading tag fields from a file's base name through a naming scheme.
//
// In a scheme the capital letters A (artist), L (album), N (track number),
// T (title), Y (year), C (comment), G (genre) and X (a part to ignore)
// stand for a part of the name; every other character is literal text that
// must appear there in the name. A part is never empty and loses the spaces
// around it; N takes digits only and Y four digits. Where a name can be
// read in more than one way, earlier parts are kept as short as possible.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tag/tag_fields.h"

namespace tag {

// The fields that `baseName` (UTF-8, no folder, no extension) gives through
// `scheme`; none when the name does not match.
std::optional<FieldValues> MatchScheme(const std::string& scheme, const std::string& baseName);

// The schemes tried in order when no scheme is given; the first that
// matches is taken.
const std::vector<std::string>& AutoSchemes();

// The first of AutoSchemes() that matches, with its fields.
struct AutoMatch {
    std::string scheme;
    FieldValues fields;
};
std::optional<AutoMatch> MatchAuto(const std::string& baseName);

}  // namespace tag
