// Putting a finished temporary file in the place of another in one step,
// written through to the disk: a reader sees the old file or the new one,
// never a part of either. The callers write the temporary file beside the
// target (same folder, so same volume) and remove it when this fails.
#pragma once

#include <string>

namespace common {

// `target` need not exist. The paths are UTF-8 (on Windows as the wide
// calls take them, so a long-path prefix may lead). On failure both files
// stay as they were and `error` is the system's text of why.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error);

#ifdef _WIN32
// The same for wide paths.
bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target, std::string& error);
#endif

}  // namespace common
