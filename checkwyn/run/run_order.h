// Puts the verdicts of files checked at the same time back into list order.
// Workers report when they begin and finish an entry (in any order of
// finishing); the run takes the log from here as far as every earlier
// entry is known: as text for the window, as whole lines for the console
// program, so both show the same lines. Not locked: the owner guards it.
#pragma once

#include "checkwyn/core/file_check.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CRunOrder {
public:
    // Keeps the strictness: a file with findings counts as failed.
    void Clear();
    void SetStrict(bool bStrict) { m_bStrict = bStrict; }
    // Entry `index` (0-based, begun in rising order) with the number of
    // entries the list holds now.
    void Begin(std::size_t index, std::size_t count, const std::string& path);
    void Finish(std::size_t index, const FileCheckResult& result);

    // The run log gained since the last call: the lines of entries finished
    // in list order, and the header of the first begun entry still going
    // (its verdict follows in a later call). Line breaks as in the log.
    std::string TakeLogText();
    // Whole lines, without breaks, of entries with verdicts in list order
    // since the last call; a stopped entry ends them. Use either this or
    // TakeLogText for one run.
    std::vector<std::string> TakeLines();
    // Headers of the entries being checked now that the log text does not
    // show yet, each after a line break; empty when there are none.
    std::string InProgressText() const;
    // The summary line (without a line break before it). Entries begun
    // but not finished count as files without a verdict.
    std::string Summary() const;
    // The summary of the lines taken (TakeLines): only they count.
    std::string SummaryOfLines() const;
    // The summary counting the entries with verdicts (stopped ones not).
    std::string SummaryOfVerdicts() const;
    std::size_t Verdicts() const;
    // How many entries from the first on have verdicts (none stopped).
    std::size_t LeadingVerdicts() const;
    // Any text taken so far (TakeLogText): the summary then needs a break.
    bool LogEmpty() const { return m_bLogEmpty; }

    int Files() const { return int(m_flags.size()); }
    int Errors() const { return m_nErrors; }
    int WithFindings() const { return m_nWithFindings; }
    const std::string& FailedList() const { return m_failedList; }
    std::size_t Finished() const { return m_nFinished; }
    std::size_t Taken() const { return m_nNext; }

private:
    enum : std::uint8_t { kFinished = 1, kFailed = 2, kStopped = 4, kFindings = 8 };
    struct Texts {
        std::string header;
        std::string verdict; // and the findings after it
    };
    bool Is(std::size_t index, std::uint8_t flag) const { return (m_flags[index] & flag) != 0; }
    Texts& TextsOf(std::size_t index) { return m_texts[index - m_nNext]; }
    void Count(std::size_t index);
    // Takes out entry m_nNext whole: only its flags stay.
    void Advance();

    // One byte for every entry of the run, so that a run over a million
    // files stays small; the texts only of those not yet taken out, from
    // m_nNext on (deques: they grow without being copied whole).
    std::deque<std::uint8_t> m_flags;
    std::deque<Texts> m_texts;
    std::size_t m_nNext = 0;     // first entry not yet taken out whole
    bool m_bHeaderTaken = false; // its header went out already
    bool m_bLogEmpty = true;
    int m_nErrors = 0;
    int m_nWithFindings = 0;
    bool m_bStrict = false;
    std::size_t m_nFinished = 0;
    std::string m_failedList;
};
