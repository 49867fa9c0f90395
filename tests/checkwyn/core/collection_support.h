// Small helpers shared by the collection tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "checkwyn/core/collection.h"

inline std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// What collecting `path` on the real file system finds, in its order.
inline std::vector<std::string> Collect(const std::string& path)
{
    std::vector<std::string> found;
    CollectPath(PlatformFileSystem(), path, [&](const std::string& p, const FileStamp&) { found.push_back(p); });
    return found;
}
