// The ledger: an SQLite database of checks, so that a scheduled run can
// pass over files that passed recently and have not changed since, and
// can tell which files went missing. One row per file, keyed by its
// identity (path_identity.h), with the full UTF-8 path it was last seen
// at. Verdicts are committed in small batches (at most kBatchSize of them,
// none waiting longer than kBatchDelayMs), so a run that is killed keeps nearly all it did while a
// run over many small files does not wait for the disk after each one.
// Several runs may share one ledger: SQLite's locking, with a wait when the
// file is busy. Lookups go through a connection of their own, so that a
// batch waiting for another run's write does not hold them up (that run
// only keeps others from writing; reading goes on).
#pragma once

#include "checkwyn/core/finding.h"
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/sqlite_statement.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct LedgerRecord {
    std::string path;     // full path
    std::string identity; // PathIdentity(path); filled by Record when empty
    FileStamp stamp;      // size -1: not known when checked
    bool bPassed = false;
    std::string message;
    std::int64_t checkedAt = 0; // seconds since 1970 UTC
    std::optional<bool> md5Signature;
    std::optional<std::uint64_t> totalSamples;
    unsigned sampleRate = 0;
    // The audio's MD5 signature in hexadecimal: stored in the file, or
    // computed at its first check when the file stores none (then kept as
    // it was found, so that a later change of the audio shows).
    std::string audioMd5;
    // The rules of the format the file broke at that check. Not known for
    // a row kept before findings were: such a pass is checked again.
    bool bFindingsKnown = false;
    std::vector<Finding> findings;
};

class CLedger {
public:
    CLedger() = default;
    ~CLedger();
    CLedger(const CLedger&) = delete;
    CLedger& operator=(const CLedger&) = delete;

    // Opens the ledger, creating it when the file does not exist or is empty.
    // false: error says why (not a database, damaged, another database,
    // cannot be written); the file is then left as it was.
    bool Open(const std::string& path, std::string& error);

    // Both may be called from several threads. Find is false when the file
    // has no row (or the ledger cannot be read just now); it looks the
    // file up by its identity, so any spelling of its path finds it.
    bool Find(const std::string& path, LedgerRecord& record);
    // Looks up many files at once, in few read transactions and under one
    // lock (one lookup each costs a lock of the database file, which is
    // slow under Wine): identityAt(i) for i = 0..count-1 in turn (fastest in
    // the order of identities), found(i, record) for each with a row.
    // false when the ledger could not be read.
    bool FindMany(std::size_t count, const std::function<std::string(std::size_t)>& identityAt,
                  const std::function<void(std::size_t, const LedgerRecord&)>& found);
    // Every row whose identity lies in [from, to), in identity order, in
    // one read transaction (the message is left empty).
    bool ReadRange(const std::string& from, const std::string& to, const std::function<void(const LedgerRecord&)>& row);
    // Removes a file's row (in the current batch, as Record does).
    void Forget(const std::string& identity);
    // Adds the verdict to the current batch; a verdict that cannot be kept
    // is counted (Failures).
    void Record(const LedgerRecord& record);
    // Commits the current batch now.
    void Flush();

    // Verdicts that could not be kept, and the first reason.
    std::size_t Failures() const;
    std::string FirstFailure() const;

    // How long a busy ledger is waited for before a statement fails.
    static constexpr int kBusyWaitMs = 60000;
    static constexpr int kBatchSize = 64;
    static constexpr int kBatchDelayMs = 200;

private:
    bool Fail(const std::string& what, std::string& error);
    bool Exec(const char* sql, std::string& error);
    bool ReadInt(const char* sql, std::int64_t& value, std::string& error);
    bool CheckIntact(std::string& error);
    bool Upgrade(std::int64_t version, std::string& error);
    bool ReadColumns(bool& bAudioMd5, bool& bIdentity, bool& bFindings, std::string& error);
    bool OpenReader(const std::string& name, std::string& error);
    bool BeginBatch();                 // m_lock held
    void AfterBatchStatement(bool ok); // m_lock held
    static void ReadRow(sqlite3_stmt* statement, int first, LedgerRecord& record);
    static bool FindWith(CStatement& find, const std::string& identity, LedgerRecord& record);
    void EndBatch();                                             // m_lock held
    void NoteFailure(std::size_t nLost, const std::string& why); // m_lock held
    void FlushWhenDue();
    void Close();

    mutable std::mutex m_lock; // the writing connection and the batch
    std::condition_variable m_wake;
    std::thread m_flusher;
    bool m_bClosing = false;
    sqlite3* m_pDb = nullptr;
    std::mutex m_readLock; // the reading connection; never taken before m_lock
    sqlite3* m_pReadDb = nullptr;
    CStatement m_find;        // on the reading connection
    CStatement m_findWritten; // on the writing one: sees the batch
    CStatement m_record;
    CStatement m_forget;
    std::atomic<bool> m_bInBatch{false}; // read without m_lock by Find
    std::size_t m_nPending = 0;
    std::chrono::steady_clock::time_point m_batchStart;
    std::size_t m_nFailures = 0;
    std::string m_firstFailure;
};

// A passed check that still stands: the file has the size and time it had
// then, and fewer than recheckDays days have gone by (0: never).
bool IsStillVerified(const LedgerRecord& record, const FileStamp& now, int recheckDays, std::int64_t nowSeconds);
