// Folder links for the folder-tree tests, made with the platform's own
// calls: symbolic links natively; symbolic links and junctions on Windows.
#pragma once

#include <string>

// A link at `link` to the folder `target` (both UTF-8 full paths). false
// when the system refuses; `why` then says what it said.
bool MakeFolderSymlink(const std::string& target, const std::string& link, std::string& why);
// A directory junction (Windows only); natively always false.
bool MakeJunction(const std::string& target, const std::string& link, std::string& why);
