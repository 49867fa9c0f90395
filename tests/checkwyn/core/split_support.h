// A file checked on one thread and checked cut into ranges, with helper
// threads, and what each answer holds, for comparing the two.
#pragma once

#include "checkwyn/core/file_check.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

class CSplitCheck;

// Helper threads beside a check's owner, as the run keeps them: each takes
// part in whatever cut file the check offers through Hook(), until Join.
class CSplitHelpers {
public:
    explicit CSplitHelpers(unsigned count);
    ~CSplitHelpers() { Join(); }
    CSplitHelpers(const CSplitHelpers&) = delete;
    CSplitHelpers& operator=(const CSplitHelpers&) = delete;

    // For FileCheckHooks::onSplit.
    std::function<void(const std::shared_ptr<CSplitCheck>&)> Hook();
    void Join();
    // The last cut file offered; nullptr: none.
    std::shared_ptr<CSplitCheck> Last() const;

private:
    mutable std::mutex m_lock;
    std::shared_ptr<CSplitCheck> m_offered, m_last;
    std::atomic<bool> m_bDone{false};
    std::vector<std::thread> m_threads;
};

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
