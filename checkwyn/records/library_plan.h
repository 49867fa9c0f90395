// Before a run with a ledger: every listed file is looked up at once (one
// read transaction, not one lock per file), what still stands verified is
// decided, and what the ledger knows under the named folders but the run
// did not find is kept aside. With a budget the files are put in the order
// of need: those passed from the ledger first (they cost next to nothing),
// then the never-checked, then the oldest checks. After the run, the
// files kept aside are matched with the new ones (moved) or reported
// missing. Memory stays in proportion to the number of files.
#pragma once

#include "checkwyn/core/collection.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/library_changes.h"
#include "checkwyn/records/report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// 64 bytes a file: a plan of a million files is one of the larger things
// a run holds.
struct PlannedFile {
    FileStamp now; // size -1: could not be looked at
    std::int64_t checkedAt = 0;
    std::int64_t samples = -1; // -1: not known
    std::uint32_t sampleRate = 0;
    // The findings of its check, shown again when it passes from the
    // ledger: 1 + their place in the plan's list; 0 for the many files
    // without any.
    std::uint32_t findings = 0;
    std::array<std::uint8_t, 16> audioMd5{};
    std::int8_t md5Signature = -1; // -1 unknown, 0 no, 1 yes
    bool bAudioMd5 = false;
    bool bKnown = false; // the ledger has a row
    bool bSkip = false;  // still verified: passes without decoding
    bool bDue = false;   // to be checked
};

// What the end of a run needs of a file's check.
struct CheckOutcome {
    bool bVerdict = false; // Check returned with a verdict (not stopped, not begun)
    bool bChecked = false; // decoded, not passed from the ledger
    std::string audioMd5;  // empty: not known
};

class CLibraryPlan {
public:
    // paths: the run's list; listedStamps: their stamps as the folders'
    // listings gave them, one per path (size -1: not listed), or none. A
    // file without one is asked for its own. Returns the order in which to check them (a permutation
    // of the indexes), the list order itself unless bByNeed. false: the
    // ledger could not be read; the run then goes file by file.
    bool Make(CLedger& ledger, const std::vector<std::string>& paths, const std::vector<FileStamp>& listedStamps,
              const CollectionScope& scope, int recheckDays, std::int64_t now, bool bByNeed,
              std::vector<std::size_t>& order);
    // The plan of the file now at `index` of the (re-ordered) list; null
    // for a file not planned (one dropped during the run).
    const PlannedFile* At(std::size_t index) const { return index < m_files.size() ? &m_files[index] : nullptr; }
    // A planned file's findings (null: none) and audio MD5 (empty: not known).
    const std::vector<Finding>* FindingsOf(const PlannedFile& file) const;
    static std::string AudioMd5Of(const PlannedFile& file);
    // After the run: outcomeOf(i) is what the check of the file at i gave.
    // The new files are counted, and listed too when bListNew (a report
    // lists them; a million of them need not be kept otherwise).
    // Missing files leave the ledger when bForget, except where most of a
    // named folder's known files are missing at once: there only when the
    // folder is one of allUnder.
    struct ForgetRule {
        bool bForget = false;
        std::vector<std::string> allUnder;
    };
    LibraryChanges Reconcile(CLedger& ledger, const std::vector<std::string>& paths,
                             const std::function<CheckOutcome(std::size_t)>& outcomeOf, const ForgetRule& forget,
                             bool bBudget, bool bListNew, std::int64_t now);
    void Clear();

    // A named folder counts as mostly missing when more than half of the
    // files the ledger knows under it are missing, and at least this many.
    static constexpr std::size_t kMostlyMissingLeast = 2;

private:
    struct MostlyMissing {
        VanishedFolder seen;
        std::string identity;
        std::size_t firstAbsent = 0, endAbsent = 0; // its files in m_absent
    };
    std::vector<PlannedFile> m_files;
    std::vector<std::vector<Finding>> m_findings;
    std::vector<MissingFile> m_absent; // known under the named folders, not listed
    std::vector<std::string> m_unreadable, m_empty, m_notFollowed;
    std::vector<VanishedFolder> m_emptied;
    std::vector<MostlyMissing> m_mostlyMissing;
};
