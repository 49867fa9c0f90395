#include "checkwyn/records/library_plan.h"

#include "checkwyn/core/md5.h"
#include "checkwyn/core/path_identity.h"
#include "checkwyn/core/permutation.h"
#include "checkwyn/records/file_identity.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// A name below the folder that begins with "." (collection never searches there).
bool UnderDotFolder(const std::string& identity, const std::string& prefix)
{
    for (std::size_t i = prefix.size(); i < identity.size(); ++i)
        if ((i == prefix.size() || identity[i - 1] == '\\' || identity[i - 1] == '/') && identity[i] == '.' &&
            identity.find_first_of("\\/", i) != std::string::npos)
            return true;
    return false;
}

// A listed file's identity, hashed (FNV-1a, 64 bits), and its place.
struct IdentityHash {
    std::uint64_t hash;
    std::size_t index;
    bool operator<(const IdentityHash& other) const
    {
        return hash < other.hash || (hash == other.hash && index < other.index);
    }
};

std::uint64_t HashOf(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string MoveKey(std::int64_t size, const std::string& md5)
{
    return md5 + ":" + std::to_string(size);
}

// The last name of an identity, with its size: what a listing tells of a
// file moved to another folder before it is read.
std::string NameKey(std::int64_t size, const std::string& identity)
{
    const std::size_t slash = identity.find_last_of("\\/");
    return std::to_string(size) + ":" + (slash == std::string::npos ? identity : identity.substr(slash + 1));
}

} // namespace

void CLibraryPlan::Clear()
{
    m_files.clear();
    m_files.shrink_to_fit();
    m_findings.clear();
    m_findings.shrink_to_fit();
    m_absent.clear();
    m_unreadable.clear();
    m_empty.clear();
    m_notFollowed.clear();
    m_emptied.clear();
    m_mostlyMissing.clear();
}

const std::vector<Finding>* CLibraryPlan::FindingsOf(const PlannedFile& file) const
{
    return file.findings > 0 && file.findings <= m_findings.size() ? &m_findings[file.findings - 1] : nullptr;
}

std::string CLibraryPlan::AudioMd5Of(const PlannedFile& file)
{
    return file.bAudioMd5 ? Md5Hex(file.audioMd5) : std::string();
}

bool CLibraryPlan::Make(CLedger& ledger, const std::vector<std::string>& paths,
                        const std::vector<FileStamp>& listedStamps, const CollectionScope& scope, int recheckDays,
                        std::int64_t now, bool bByNeed, std::vector<std::size_t>& order)
{
    Clear();
    m_unreadable = scope.unreadable;
    m_empty = scope.emptyFolders;
    m_notFollowed = scope.notFollowed;
    const std::size_t n = paths.size();
    order.resize(n);
    std::iota(order.begin(), order.end(), std::size_t(0));

    // Lookups in the order of the paths' text, which walks the ledger's
    // index nearly in order. The identities are not kept (a million of them
    // would be the run's largest list): only a hash of each, to tell which
    // of the rows under the named folders were listed.
    std::vector<std::size_t> byPath(order);
    std::sort(byPath.begin(), byPath.end(), [&](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
    std::vector<IdentityHash> listed;
    listed.reserve(n);

    m_files.assign(n, PlannedFile());
    const bool bListed = listedStamps.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        if (bListed && listedStamps[i].size >= 0)
            m_files[i].now = listedStamps[i];
        else if (!ReadFileStamp(paths[i], m_files[i].now))
            m_files[i].now = FileStamp();
    }
    const bool bRead = ledger.FindMany(
        n,
        [&](std::size_t at) {
            std::string identity = PathIdentity(paths[byPath[at]]);
            listed.push_back({HashOf(identity), byPath[at]});
            return identity;
        },
        [&](std::size_t at, const LedgerRecord& record) {
            PlannedFile& file = m_files[byPath[at]];
            file.bKnown = true;
            file.bSkip = file.now.size >= 0 && IsStillVerified(record, file.now, recheckDays, now);
            file.checkedAt = record.checkedAt;
            file.samples = record.totalSamples ? std::int64_t(*record.totalSamples) : -1;
            file.sampleRate = record.sampleRate;
            file.md5Signature = record.md5Signature ? (*record.md5Signature ? 1 : 0) : -1;
            file.bAudioMd5 = ParseMd5Hex(record.audioMd5, file.audioMd5);
            if (!record.findings.empty()) {
                m_findings.push_back(record.findings);
                file.findings = std::uint32_t(m_findings.size());
            }
        });
    std::vector<std::size_t>().swap(byPath);
    if (!bRead) {
        Clear();
        order.clear();
        return false;
    }
    for (PlannedFile& file : m_files)
        file.bDue = !file.bSkip;
    std::sort(listed.begin(), listed.end());

    // Named folders, each once (not one inside another), and the folders
    // that could not be read or links not followed, whose files are not
    // taken as missing.
    std::vector<std::string> folders, unreadable, hollow, emptyNamed;
    for (const std::string& folder : scope.folders)
        folders.push_back(PathIdentity(folder));
    for (const std::string& folder : scope.unreadable)
        unreadable.push_back(PathIdentity(folder));
    for (const std::string& folder : scope.notFollowed)
        unreadable.push_back(PathIdentity(folder));
    for (const std::string& folder : scope.hollow)
        hollow.push_back(PathIdentity(folder));
    for (const std::string& folder : scope.emptyFolders)
        emptyNamed.push_back(PathIdentity(folder));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::string> outer;
    for (const std::string& folder : folders)
        if (outer.empty() || !IsSameOrInside(folder, outer.back()))
            outer.push_back(folder);
    // A row under the folders was listed when a listed file with its hash
    // has its identity (the ledger found that file, and the texts agree).
    const auto isListed = [&](const std::string& identity) {
        const IdentityHash key{HashOf(identity), 0};
        for (auto at = std::lower_bound(listed.begin(), listed.end(), key); at != listed.end() && at->hash == key.hash;
             ++at)
            if (m_files[at->index].bKnown && PathIdentity(paths[at->index]) == identity)
                return true;
        return false;
    };
    const auto inAny = [](const std::string& identity, const std::vector<std::string>& list) {
        for (const std::string& folder : list)
            if (IsSameOrInside(identity, folder))
                return true;
        return false;
    };
    // The folder a name of the scope was given as (its spelling in the log).
    const auto spelled = [](const std::vector<std::string>& names, const std::string& identity) {
        for (const std::string& name : names)
            if (PathIdentity(name) == identity)
                return name;
        return identity;
    };
    std::vector<VanishedFolder> hollowKnown(hollow.size());
    for (std::size_t h = 0; h < hollow.size(); ++h)
        hollowKnown[h].path = spelled(scope.hollow, hollow[h]);
    for (const std::string& folder : outer) {
        const std::string prefix = FolderPrefix(folder);
        VanishedFolder seen;
        seen.path = spelled(scope.folders, folder);
        const std::size_t firstAbsent = m_absent.size();
        ledger.ReadRange(prefix, FolderEnd(folder), [&](const LedgerRecord& record) {
            if (inAny(record.identity, unreadable) || UnderDotFolder(record.identity, prefix))
                return;
            ++seen.nKnown;
            if (isListed(record.identity))
                return;
            // Under an empty sub-folder (a mount point with nothing mounted,
            // say): kept as it is, and the folder named.
            for (std::size_t h = 0; h < hollow.size(); ++h)
                if (IsSameOrInside(record.identity, hollow[h])) {
                    ++hollowKnown[h].nKnown;
                    ++hollowKnown[h].nMissing;
                    return;
                }
            ++seen.nMissing;
            m_absent.push_back({record.path, record.identity, record.stamp.size, record.checkedAt, record.audioMd5});
        });
        if (seen.nMissing == 0)
            continue;
        if (std::find(emptyNamed.begin(), emptyNamed.end(), folder) != emptyNamed.end()) {
            // A named folder without a FLAC file that the ledger says held
            // some: nothing of it is taken as gone.
            m_absent.resize(firstAbsent);
            m_emptied.push_back(seen);
        } else if (seen.nMissing * 2 > seen.nKnown && seen.nMissing >= kMostlyMissingLeast) {
            m_mostlyMissing.push_back({seen, folder, firstAbsent, m_absent.size()});
        }
    }
    for (const VanishedFolder& folder : hollowKnown)
        if (folder.nKnown)
            m_emptied.push_back(folder);

    if (bByNeed) {
        // Passed from the ledger first, then never checked, then oldest check.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const PlannedFile& x = m_files[a];
            const PlannedFile& y = m_files[b];
            const int rankX = x.bSkip ? 0 : !x.bKnown ? 1 : 2;
            const int rankY = y.bSkip ? 0 : !y.bKnown ? 1 : 2;
            if (rankX != rankY)
                return rankX < rankY;
            return rankX == 2 && x.checkedAt < y.checkedAt;
        });
        ApplyOrder(m_files, order);
    }
    return true;
}

LibraryChanges CLibraryPlan::Reconcile(CLedger& ledger, const std::vector<std::string>& paths,
                                       const std::function<CheckOutcome(std::size_t)>& outcomeOf,
                                       const ForgetRule& forget, bool bBudget, bool bListNew, std::int64_t now)
{
    LibraryChanges changes;
    changes.bLedger = true;
    changes.bBudget = bBudget;
    changes.unreadable = m_unreadable;
    changes.emptyFolders = m_empty;
    changes.notFollowed = m_notFollowed;
    changes.emptied = m_emptied;

    std::unordered_multimap<std::string, std::size_t> absentByAudio, absentByName;
    for (std::size_t i = 0; i < m_absent.size(); ++i) {
        if (m_absent[i].size < 0)
            continue;
        if (!m_absent[i].audioMd5.empty())
            absentByAudio.emplace(MoveKey(m_absent[i].size, m_absent[i].audioMd5), i);
        absentByName.emplace(NameKey(m_absent[i].size, m_absent[i].identity), i);
    }
    std::vector<bool> bMoved(m_absent.size(), false);
    // Files new here that were not read: matched by size and name once the
    // files that were read have had their matches.
    std::vector<std::size_t> unread;

    for (std::size_t i = 0; i < m_files.size() && i < paths.size(); ++i) {
        const PlannedFile& file = m_files[i];
        const bool bNeedsEntry = !file.bKnown || file.bDue;
        const CheckOutcome entry = bNeedsEntry ? outcomeOf(i) : CheckOutcome();
        const bool bVerdict = entry.bVerdict;
        if (file.bDue && !bVerdict)
            ++changes.nStillDue;
        // The oldest check of the files present, this run's checks counted.
        const std::int64_t checkedAt = bVerdict && entry.bChecked ? now : file.bKnown ? file.checkedAt : 0;
        if (checkedAt && (!changes.oldestCheck || checkedAt < changes.oldestCheck))
            changes.oldestCheck = checkedAt;
        if (file.bKnown)
            continue;
        if (!bVerdict) {
            // Not in the ledger and not checked: neither new (nothing of it
            // is kept yet) nor, unless it moved, anything but due.
            unread.push_back(i);
            continue;
        }
        // New here: a file the ledger misses elsewhere, with the same size
        // and audio, has moved.
        bool bMatched = false;
        if (!entry.audioMd5.empty() && file.now.size >= 0) {
            const auto range = absentByAudio.equal_range(MoveKey(file.now.size, entry.audioMd5));
            for (auto it = range.first; it != range.second && !bMatched; ++it) {
                if (bMoved[it->second])
                    continue;
                bMoved[it->second] = true;
                bMatched = true;
                changes.moved.push_back({m_absent[it->second].path, FullPath(paths[i]), false});
                // The ledger knows it under its new path now (its verdict was recorded there).
                ledger.Forget(m_absent[it->second].identity);
            }
        }
        if (!bMatched) {
            ++changes.nNew;
            if (bListNew)
                changes.newFiles.push_back(FullPath(paths[i]));
        }
    }
    for (const std::size_t i : unread) {
        bool bMatched = false;
        if (m_files[i].now.size >= 0) {
            const auto range = absentByName.equal_range(NameKey(m_files[i].now.size, PathIdentity(paths[i])));
            for (auto it = range.first; it != range.second && !bMatched; ++it) {
                if (bMoved[it->second])
                    continue;
                // Its row stays where it is until the new path has been
                // checked: the audio MD5 it keeps is the file's only guard
                // when it stores no signature.
                bMoved[it->second] = true;
                bMatched = true;
                changes.moved.push_back({m_absent[it->second].path, FullPath(paths[i]), true});
            }
        }
        if (!bMatched)
            ++changes.nNeverChecked;
    }
    // Where most known files are gone at once, none is forgotten unless
    // that folder itself was given to --forget-missing.
    std::vector<bool> bHeld(m_absent.size(), false);
    for (const MostlyMissing& folder : m_mostlyMissing) {
        std::size_t nMissing = 0;
        for (std::size_t i = folder.firstAbsent; i < folder.endAbsent; ++i)
            nMissing += bMoved[i] ? 0 : 1;
        if (nMissing * 2 <= folder.seen.nKnown || nMissing < kMostlyMissingLeast)
            continue;
        VanishedFolder said = folder.seen;
        said.nMissing = nMissing;
        changes.mostlyMissing.push_back(said);
        bool bNamed = false;
        for (const std::string& name : forget.allUnder)
            bNamed = bNamed || PathIdentity(name) == folder.identity;
        if (!bNamed)
            for (std::size_t i = folder.firstAbsent; i < folder.endAbsent; ++i)
                bHeld[i] = true;
    }
    for (std::size_t i = 0; i < m_absent.size(); ++i) {
        if (bMoved[i])
            continue;
        if (forget.bForget && !bHeld[i]) {
            ledger.Forget(m_absent[i].identity);
            changes.forgotten.push_back(m_absent[i]);
        } else {
            changes.missing.push_back(m_absent[i]);
        }
    }
    ledger.Flush();
    return changes;
}
