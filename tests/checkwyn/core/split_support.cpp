/*
 * Runs a file check once on one thread and once with split checking on and helper threads standing
 * by, and reduces each run to a CheckAnswer so the two can be compared with ==. CheckSplit gives
 * the check a CSplitHelpers hook: each split check the checker offers is stored under a lock, and
 * the helper threads poll for it and call Help while it wants help. Once CheckFile returns,
 * CheckSplit joins the helpers, then reads the last offered split for the report.
 */
#include "tests/checkwyn/core/split_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Only an opened file has stream values to read; an unopened one keeps the struct's defaults, so
// two checks that both fail to open still compare equal.
CheckAnswer AnswerOf(const CFlacChecker& checker, const FileCheckResult& result)
{
    CheckAnswer answer;
    answer.verdict = result.verdict;
    answer.text = result.text;
    answer.findings = FormatFindings(result.findings);
    answer.bOpened = result.bOpened;
    if (result.bOpened) {
        answer.audioMd5 = checker.AudioMd5();
        answer.bSigned = checker.HasMd5Signature();
        answer.totalSamples = checker.TotalSamples();
        answer.rate = checker.StreamSampleRate();
    }
    return answer;
}

} // namespace

// Field by field, so a split check must match the one-thread check in its stream values as well as
// in its verdict and text.
bool CheckAnswer::operator==(const CheckAnswer& other) const
{
    return verdict == other.verdict && text == other.text && findings == other.findings && audioMd5 == other.audioMd5 &&
           bOpened == other.bOpened && bSigned == other.bSigned && totalSamples == other.totalSamples &&
           rate == other.rate;
}

std::ostream& operator<<(std::ostream& out, const CheckAnswer& answer)
{
    return out << "{" << int(answer.verdict) << " \"" << answer.text << answer.findings << "\" md5 " << answer.audioMd5
               << (answer.bSigned ? " signed" : "") << " total " << answer.totalSamples << " rate " << answer.rate
               << "}";
}

CheckAnswer CheckOnOneThread(const std::string& path)
{
    CFlacChecker checker;
    const FileCheckResult result = CheckFile(checker, path);
    return AnswerOf(checker, result);
}

// Each thread takes its own copy of the offered shared_ptr under the lock, so the split stays
// alive while Help runs even if Hook replaces or clears the offer meanwhile.
CSplitHelpers::CSplitHelpers(unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        m_threads.emplace_back([this] {
            // m_bDone is read only between Help calls, so Join waits for any running Help to
            // return.
            while (!m_bDone) {
                std::shared_ptr<CSplitCheck> split;
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    split = m_offered;
                }
                // With nothing wanting help, the thread sleeps 200 microseconds before looking
                // again.
                if (split && split->WantsHelp())
                    split->Help();
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
}

std::function<void(const std::shared_ptr<CSplitCheck>&)> CSplitHelpers::Hook()
{
    return [this](const std::shared_ptr<CSplitCheck>& split) {
        std::lock_guard<std::mutex> guard(m_lock);
        // m_offered follows every offer, a cleared one (nullptr) included, which stops new Help
        // calls; m_last keeps the latest non-null split for Last to report afterwards.
        m_offered = split;
        if (split)
            m_last = split;
    };
}

void CSplitHelpers::Join()
{
    m_bDone = true;
    for (std::thread& thread : m_threads)
        thread.join();
    // Join runs from CheckSplit and again from the destructor; with the list cleared, the second
    // call joins nothing.
    m_threads.clear();
}

std::shared_ptr<CSplitCheck> CSplitHelpers::Last() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_last;
}

CheckAnswer CheckSplit(const std::string& path, std::uint64_t rangeBytes, unsigned helpers, SplitReport* report,
                       std::size_t heldBytes)
{
    CSplitHelpers threads(helpers);
    FileCheckHooks hooks;
    hooks.split.bEnabled = true;
    hooks.split.nRangeBytes = rangeBytes;
    // A smallest file of 0 lets even the small fixtures be cut.
    hooks.split.nSmallestFile = 0;
    // 0 leaves nHeldBytes as the settings set it.
    if (heldBytes)
        hooks.split.nHeldBytes = heldBytes;
    hooks.onSplit = threads.Hook();
    CFlacChecker checker;
    const FileCheckResult result = CheckFile(checker, path, hooks);
    // Joined before the split's state is read, so no helper is still inside Help.
    threads.Join();
    const std::shared_ptr<CSplitCheck> last = threads.Last();
    if (report) {
        // No split offered means the checker never cut the file: no split, no give-up, no starts.
        report->bSplit = last != nullptr;
        report->bGaveUp = last && last->GaveUp();
        report->starts = last ? last->RangeStarts() : std::vector<std::uint64_t>();
    }
    return AnswerOf(checker, result);
}

void ExpectSameWhenSplit(const std::string& path, const std::string& name)
{
    const CheckAnswer one = CheckOnOneThread(path);
    // A 1-byte range gives a range per frame and 7000 bytes a range of several frames, each run
    // with two helpers.
    for (const std::uint64_t rangeBytes : {std::uint64_t(1), std::uint64_t(7000)})
        EXPECT_EQ(CheckSplit(path, rangeBytes, 2), one) << name << ", ranges of " << rangeBytes << " bytes";
}
