// The INI format of our own profile implementation, on raw bytes:
// "[section]" lines, "key=value" lines, anything else passed over. It reads
// as the Windows private-profile functions do: names compared without
// regard to ASCII capitals, blanks around names and values dropped, one
// pair of matching quotes around a value dropped, the first matching
// section and key win.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sonorell::state::ini {

enum class LineKind { kBlank, kSection, kEntry, kOther };

struct ParsedLine {
    LineKind kind = LineKind::kBlank;
    std::string_view name;   // section or key name
    std::string_view value;  // entry value, blanks and quotes removed
};

// line excludes its line feed; a trailing carriage return is allowed.
ParsedLine ParseLine(std::string_view line);

bool SameName(std::string_view a, std::string_view b);

// Feeds the next line (without its line feed) into line; false at the end.
using LineSource = std::function<bool(std::string& line)>;

// The value of the key in the first section of that name; nullopt when
// the section or key is missing.
std::optional<std::string> FindValue(const LineSource& lines, std::string_view section, std::string_view key);

// The whole text of a file after writing key=value: replaces the value of
// an existing key, else adds the key at the end of its section, else adds
// the section at the end. Other lines stay byte for byte.
std::string WithValue(const std::string& fileText, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace sonorell::state::ini
