// What tells a file's content changed without reading it: its size and the
// time of its last write.
#pragma once

#include <cstdint>

struct FileStamp {
    std::int64_t size = -1;    // -1: not known
    std::int64_t modified = 0; // last write, nanoseconds since 1970-01-01 UTC
};
