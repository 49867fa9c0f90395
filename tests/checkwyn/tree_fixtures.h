// Folder trees of awkward shapes for the collection and console tests: loops
// through folder links, and paths longer than the old 260-character limit.
#pragma once

#include "flac_fixtures.h"

#include <string>
#include <vector>

// One tiny FLAC file (two frames), quick to write many times.
FlacImage TinyFlac();

struct LoopTree {
    std::vector<std::string> files; // the FLAC files, each reachable once
    int linksMade = 0;
    std::string refused; // what the system said when it refused a link
};
// Two FLAC files, and every kind of folder link the platform can make that
// leads back up the tree (to the root and to a link's own parent).
LoopTree MakeLoopTree(const TempFolder& root);

// A FLAC file at a depth whose full path is longer than `length` bytes, and
// one half way down; returns both paths.
std::vector<std::string> MakeLongPathTree(const TempFolder& root, std::size_t length);
