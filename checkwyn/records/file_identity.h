// What tells a file's content changed without reading it, and the full
// path under which a file is remembered between runs.
#pragma once

#include "checkwyn/core/file_stamp.h"

#include <cstddef>
#include <cstdint>
#include <string>

// False when the file cannot be looked at (gone, no access).
bool ReadFileStamp(const std::string& path, FileStamp& stamp);

// The full form of a UTF-8 path, so that runs started in other folders
// name a file alike; a path that is already full comes back unchanged.
std::string FullPath(const std::string& path);

// Why the file cannot be opened for writing, in the system's words;
// empty when it can.
std::string WriteAccessProblem(const std::string& path);

// Up to `size` bytes from the start of a file; false when it cannot be
// read (it does not exist, say).
bool ReadFileHead(const std::string& path, std::size_t size, std::string& head);

// Seconds since 1970-01-01 UTC, now.
std::int64_t NowUnixSeconds();
