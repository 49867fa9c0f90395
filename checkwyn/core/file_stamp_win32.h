// A file's stamp from the size and last-write time Windows gives, in a
// folder's listing or for the file itself: both must read alike.
#pragma once

#include "checkwyn/core/file_stamp.h"

#include <windows.h>

// FILETIME counts 100 ns from 1601-01-01.
inline constexpr std::int64_t kFileTimeTo1970 = 116444736000000000LL;

inline std::int64_t FileTimeValue(const FILETIME& time)
{
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

inline FileStamp FileStampOf(DWORD sizeHigh, DWORD sizeLow, const FILETIME& lastWrite)
{
    FileStamp stamp;
    stamp.size = std::int64_t((std::uint64_t(sizeHigh) << 32) | sizeLow);
    stamp.modified = (FileTimeValue(lastWrite) - kFileTimeTo1970) * 100;
    return stamp;
}
