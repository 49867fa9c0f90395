// Paths longer than Windows' old limit of 260 characters. The wide calls
// take them in the extended-length form ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), which the system passes on unparsed: it
// must be a full path with backslashes only and no "." or ".." names.
#pragma once

#include <cstddef>
#include <string>

// The extended-length form of a full UTF-8 path that is long enough to
// need it (kExtendedFrom bytes or more); any other path comes back as it
// is: short ones, ones already in that form, and relative ones.
std::string ExtendedLengthPath(const std::string& path);

// A path as it is handed to the system to open or search: the
// extended-length form on Windows, the path itself elsewhere.
std::string SystemPath(const std::string& path);

// The names of `rest` after `root`: "." dropped, ".." taking away the name
// before it (never the root), joined with single `separator`s. Shared by
// the extended-length form and a path's identity.
std::string JoinPathNames(const std::string& root, const std::string& rest, char separator, bool (*isSeparator)(char));

// Below the limit with room for the "\*.*" a search adds.
inline constexpr std::size_t kExtendedFrom = 240;
