// Writing a file anew beside its target, flushing it to the disk and
// putting it in the target's place in one step, written through to the
// disk: a reader sees the old file or the new one, never a part of either.
// WriteFileReplacing does all of it for bytes in memory; a writer that
// streams takes the steps one by one. The temporary file stands beside the
// target (same folder, so same volume) under a name no other file has. On Windows the move is written through
// (MOVEFILE_WRITE_THROUGH); elsewhere the folder is synced after the rename
// (where the file system refuses that, the rename still stands).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// The paths here are UTF-8 (on Windows as the wide calls take them, so a
// long-path prefix may lead). Errors are the system's text of why.

// `bytes` as the whole new content of `target`, which need not exist. On
// failure the target stays as it was and no temporary file is left.
bool WriteFileReplacing(const std::string& target, std::string_view bytes, std::string& error);

// A new, empty file beside `target`, "<target>.tmp-<process>-<n>", made
// where no file of that name is (a left-over or a link planted there is
// never written through), open for binary writing; its path in
// `temporary`. Elsewhere than on Windows it gets the permissions of the
// target where that exists. Nothing, with `error` set, when it cannot be
// made.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary, std::string& error);

// Flushes `file` to the disk and closes it, in any case; false when either
// failed.
bool FlushToDiskAndClose(std::FILE* file, std::string& error);

// Removes a temporary file that does not take its target's place.
void RemoveTemporary(const std::string& temporary);

// The last step: a finished, flushed temporary file takes the place of
// `target`, which need not exist. On failure both files stay as they were.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error);

#ifdef _WIN32
// The same for wide paths.
bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target, std::string& error);
#endif

}  // namespace common
