// Writing a whole file so that a reader sees the old contents or the new,
// never a part: the bytes go to a new file beside it, which then replaces it
// (common/replace_file.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// path is UTF-8. On failure the old file (if any) is untouched, the
// temporary file is removed, and error says what went wrong.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error);

// The same for contents made piece by piece: produce hands each piece, in
// order, to the writer it is given. The pieces go to the disk as they come
// (in large writes), so the whole never needs to stand in memory.
bool ReplaceFileStreamed(const std::string& path,
                         const std::function<void(const std::function<void(std::string_view)>&)>& produce,
                         std::string& error);

// Whether a new file can be made beside path (tried and removed again), so
// that a run can refuse at its start rather than lose its report at the end.
bool CanReplaceFile(const std::string& path, std::string& error);

// Whether path names a folder (atomic_file_posix.cpp, atomic_file_win32.cpp).
bool IsFolder(const std::string& path);
