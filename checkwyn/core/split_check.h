// One file checked by several threads: its frames are cut into byte ranges
// at frame starts, the ranges are decoded at the same time, and the frames
// reach the checker in order (the walk, the audio MD5), so that the verdict,
// its time, the findings and the MD5 are those of one thread's Step calls.
//
// Only a clean stretch is taken from ranges: any error in a range, a frame
// that does not follow the one before it (in bytes or samples), a frame
// that differs from STREAMINFO, a range that does not end where the next
// begins, makes the run give up (Irregular), and the caller checks the file
// again on one thread. What lies after the last frame is judged as one
// thread judges it.
//
// The thread that owns the file calls Run; others may call Help at any
// time while WantsHelp. Decoded audio waits for its turn in memory only up
// to a bound per helping thread, and up to a bound for all the files cut at
// once in the process; past it a helper waits.
//
// Where a range ends is looked for by one thread at a time, under a lock
// of its own that no caller of WantsHelp and no decoding thread waits for,
// and only within kLongestSearch bytes: past that the rest of the file is
// one range.
#pragma once

#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/range_decoder.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct SplitSettings {
    bool bEnabled = false;
    std::uint64_t nRangeBytes = std::uint64_t(2) << 20; // of the file per range (a new range begins at the next frame)
    std::uint64_t nSmallestFile = std::uint64_t(12) << 20; // bytes of frames; smaller files stay on one thread
    std::size_t nHeldBytes = std::size_t(24) << 20;        // decoded audio held ahead, per helping thread
    std::size_t nHeldForRun = std::size_t(96) << 20;       // ... by all files cut at once, in all
};

// What every thread that decodes part of a file calls, between frames.
struct SplitHooks {
    std::function<bool()> keepGoing;  // false: stop the file
    std::function<void()> pausePoint; // returns when the run may go on
    // The samples decoded of the file so far, by all its threads.
    std::function<void(std::uint64_t samples)> progress;
};

enum class SplitOutcome { Judged, Stopped, Irregular };

class CSplitCheck {
public:
    // `checker` has opened `path` and CanSplit.
    CSplitCheck(CFlacChecker& checker, const std::string& path, const SplitSettings& settings, SplitHooks hooks);
    ~CSplitCheck();
    CSplitCheck(const CSplitCheck&) = delete;
    CSplitCheck& operator=(const CSplitCheck&) = delete;

    // Whether a file that the checker opened is cut, by these settings.
    static bool Worthwhile(const CFlacChecker& checker, const SplitSettings& settings);

    // The owner's thread: decodes ranges beside any helpers, waits for
    // them to leave; Judged: the checker holds the verdict as after its
    // last Step (its return value in `step`).
    SplitOutcome Run(int& step);
    // Another thread: decodes ranges while any is left to begin.
    void Help();
    // Ranges are left to begin.
    bool WantsHelp() const;

    // Run gave up on the ranges (Irregular).
    bool GaveUp() const { return m_bAbandoned && !m_bStopped; }
    // Where the ranges began, once Run has returned.
    std::vector<std::uint64_t> RangeStarts() const;

    // The longest a frame of the format can be (65,535 samples of 8
    // channels of 33 bits, verbatim), with room to spare, and how far a
    // range's end is looked for.
    static constexpr std::uint64_t kLongestFrame = std::uint64_t(3) << 20;
    static constexpr std::uint64_t kLongestSearch = 2 * kLongestFrame;
    // Decoded audio held ahead by all cut files of the process now.
    static std::size_t HeldInProcess();

private:
    struct CRange {
        std::uint64_t nStart = 0, nEnd = 0;
        bool bLast = false;
        bool bDone = false;
        bool bTailLostSync = false;        // the last range: lost sync after its last frame, and no frame after it
        std::vector<std::uint8_t> samples; // decoded while not its turn
        std::vector<FrameFacts> frames;
        std::size_t nHeld = 0; // what the two take in memory
    };
    bool KeepGoing() const { return !m_hooks.keepGoing || m_hooks.keepGoing(); }
    void PausePoint() const
    {
        if (m_hooks.pausePoint)
            m_hooks.pausePoint();
    }
    void GiveUp(bool bStopped);
    void Participate();
    void DecodeRanges();
    bool TakeRange(std::size_t& index);
    // false: stopped; otherwise `cut` is where the range from `from` ends.
    bool FindCut(std::uint64_t from, std::uint64_t& cut);
    bool ConfirmFrameStart(std::uint64_t offset);
    void DecodeRange(CRangeDecoder& decoder, std::size_t index);
    bool WaitForRoom(std::size_t index);
    // The consumer: the thread whose range is the current one.
    bool Consume(const FrameFacts& frame, const std::uint8_t* samples, std::size_t size);
    bool Drain(CRange& range);
    void RangeDone(std::size_t index, bool bOwnTurn);
    bool MayHoldMore() const;
    void AddHeld(std::size_t bytes, bool bAdd);

    CFlacChecker& m_checker;
    const std::string m_path;
    const SplitSettings m_settings;
    const SplitHooks m_hooks;
    const std::uint64_t m_nAudioStart, m_nFileSize;
    const StreamInfoFacts m_info;

    std::mutex m_cutLock; // taken before m_lock, never after it
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CRange> m_ranges;
    bool m_bCutToEnd = false;
    bool m_bIrregular = false, m_bStopped = false;
    std::atomic<bool> m_bAbandoned{false}; // either of the two
    std::atomic<int> m_nThreads{0};
    std::atomic<std::size_t> m_nCurrent{0}; // the range whose frames the checker takes now
    std::atomic<std::size_t> m_nHeld{0};    // bytes held by ranges not yet at their turn
    std::atomic<std::uint64_t> m_nSamples{0};
    bool m_bConsumed = false;          // every frame reached the checker
    std::vector<std::uint8_t> m_spare; // a drained range's buffers, for the next range
    std::vector<FrameFacts> m_spareFrames;
    CRangeDecoder m_cutter; // confirms frame starts; under m_cutLock
    bool m_bCutterOpen = false;
    std::FILE* m_pScan = nullptr; // looks for frame starts; under m_cutLock

    // The consumer's state (whoever holds the current range).
    std::uint64_t m_nNextOffset = 0, m_nNextSample = 0;
    bool m_bAnyFrame = false;
    unsigned m_nLastRate = 0;
    bool m_bTailLostSync = false;
};
