// A file checked on one thread and checked cut into ranges, with helper
// threads, and what each answer holds, for comparing the two.
#pragma once

#include "checkwyn/core/file_check.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct CheckAnswer {
    FileVerdict verdict = FileVerdict::Stopped;
    std::string text;
    std::string findings; // as the log shows them
    std::string audioMd5;
    bool bOpened = false, bSigned = false;
    std::uint64_t totalSamples = 0;
    unsigned rate = 0;
    bool operator==(const CheckAnswer& other) const;
};
std::ostream& operator<<(std::ostream& out, const CheckAnswer& answer);

CheckAnswer CheckOnOneThread(const std::string& path);

// How a split check went.
struct SplitReport {
    bool bSplit = false;  // the file was cut
    bool bGaveUp = false; // ... and checked again on one thread
    std::vector<std::uint64_t> starts;
};

// Cut into ranges of `rangeBytes` (small files too), with `helpers` threads
// beside the owner, each holding up to `heldBytes` of audio ahead (0: as set).
CheckAnswer CheckSplit(const std::string& path, std::uint64_t rangeBytes, unsigned helpers,
                       SplitReport* report = nullptr, std::size_t heldBytes = 0);

// The split answer is the one-thread answer, for ranges of a frame or less
// (a range per frame) and of a few frames.
void ExpectSameWhenSplit(const std::string& path, const std::string& name);
