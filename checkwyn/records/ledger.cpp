#include "checkwyn/records/ledger.h"

#include <sqlite3.h>

namespace {

// "CwnL": marks the database as a ledger, so another program's database is
// never written into.
constexpr std::int64_t kApplicationId = 0x43776E4C;
// 2 added audio_md5, 3 findings; an older ledger gains the columns when
// opened.
constexpr std::int64_t kSchemaVersion = 3;

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS checks ("
    " path TEXT PRIMARY KEY NOT NULL,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " passed INTEGER NOT NULL,"
    " message TEXT NOT NULL,"
    " checked_at INTEGER NOT NULL,"
    " md5_signature INTEGER,"
    " samples INTEGER,"
    " sample_rate INTEGER,"
    " audio_md5 TEXT,"
    " findings TEXT"
    ") WITHOUT ROWID";

} // namespace

CLedger::~CLedger()
{
    Close();
}

void CLedger::Close()
{
    if (m_flusher.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bClosing = true;
        }
        m_wake.notify_all();
        m_flusher.join();
    }
    m_bClosing = false;
    Flush();
    sqlite3_finalize(m_pFind);
    sqlite3_finalize(m_pRecord);
    m_pFind = m_pRecord = nullptr;
    if (m_pDb)
        sqlite3_close(m_pDb);
    m_pDb = nullptr;
}

bool CLedger::Fail(const std::string& what, std::string& error)
{
    error = what + (m_pDb ? std::string(": ") + sqlite3_errmsg(m_pDb) : std::string());
    return false;
}

bool CLedger::Exec(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(m_pDb);
    sqlite3_free(message);
    return false;
}

bool CLedger::ReadInt(const char* sql, std::int64_t& value, std::string& error)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, sql, -1, &statement, nullptr) != SQLITE_OK)
        return Fail("cannot be used", error);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW)
        return Fail("cannot be used", error);
    return true;
}

bool CLedger::CheckIntact(std::string& error)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return Fail("damaged", error);
    int rc = sqlite3_step(statement);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
        rc = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (verdict == "ok" && rc == SQLITE_DONE)
        return true;
    if (!verdict.empty() && verdict != "ok") {
        error = "damaged: " + verdict;
        return false;
    }
    return Fail("damaged", error);
}

bool CLedger::Open(const std::string& path, std::string& error)
{
    Close();
    // A full path never begins with "file:", so SQLite cannot take the
    // name for a URI with options of its own.
    const std::string name = FullPath(path);
    const int rc = sqlite3_open_v2(name.c_str(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot open it", error);
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_pDb, kBusyWaitMs);

    // Reading first: a file that is not a database, or is damaged, or is
    // someone else's, is refused before anything is written to it.
    // The three are read in one transaction, so that a ledger another run
    // is creating at this moment is seen either before or after.
    std::int64_t applicationId = 0, version = 0, tables = 0;
    bool ok = Exec("BEGIN", error) && ReadInt("PRAGMA application_id", applicationId, error) &&
              ReadInt("PRAGMA user_version", version, error) &&
              ReadInt("SELECT count(*) FROM sqlite_schema", tables, error) && Exec("COMMIT", error);
    if (ok && sqlite3_db_readonly(m_pDb, "main") == 1)
        ok = Fail("cannot be written", error);
    const bool bNew = applicationId == 0 && version == 0 && tables == 0;
    if (ok && !bNew && applicationId != kApplicationId) {
        error = "not a checkwyn-cli ledger (another program's database)";
        ok = false;
    }
    if (ok && !bNew && version > kSchemaVersion) {
        error = "made by a newer checkwyn-cli";
        ok = false;
    }
    if (ok && !bNew)
        ok = CheckIntact(error);
    if (ok && !bNew && version < kSchemaVersion) {
        // Another run may be doing the same at this moment: once, in a
        // write transaction.
        ok = Exec("BEGIN IMMEDIATE", error) && ReadInt("PRAGMA user_version", version, error);
        if (ok && version < 2)
            ok = Exec("ALTER TABLE checks ADD COLUMN audio_md5 TEXT;PRAGMA user_version=2", error);
        // NULL findings: that row's check did not look for them.
        if (ok && version < 3)
            ok = Exec("ALTER TABLE checks ADD COLUMN findings TEXT;PRAGMA user_version=3", error);
        std::string ignored;
        if (ok)
            ok = Exec("COMMIT", error);
        else
            Exec("ROLLBACK", ignored);
    }
    if (ok && bNew) {
        // Another run may be creating it at this moment: the schema is
        // made inside a write transaction, and only once.
        ok = Exec("BEGIN IMMEDIATE", error);
        if (ok) {
            const std::string create = std::string(kCreate) +
                                       ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                                       ";PRAGMA user_version=" + std::to_string(kSchemaVersion);
            if (!ReadInt("PRAGMA application_id", applicationId, error) ||
                (applicationId != 0 && applicationId != kApplicationId) || !Exec(create.c_str(), error)) {
                if (applicationId != 0 && applicationId != kApplicationId)
                    error = "not a checkwyn-cli ledger (another program's database)";
                std::string ignored;
                Exec("ROLLBACK", ignored);
                ok = false;
            } else {
                ok = Exec("COMMIT", error);
            }
        }
    }
    if (ok && (sqlite3_prepare_v2(m_pDb,
                                  "SELECT size, modified_ns, passed, message, checked_at, md5_signature, samples,"
                                  " sample_rate, audio_md5, findings FROM checks WHERE path = ?1",
                                  -1, &m_pFind, nullptr) != SQLITE_OK ||
               sqlite3_prepare_v2(m_pDb,
                                  "INSERT OR REPLACE INTO checks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                                  -1, &m_pRecord, nullptr) != SQLITE_OK))
        ok = Fail("not a checkwyn-cli ledger", error);
    if (!ok) {
        Close();
        return false;
    }
    m_flusher = std::thread(&CLedger::FlushWhenDue, this);
    return true;
}

void CLedger::FlushWhenDue()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_bClosing) {
        if (!m_bInBatch) {
            m_wake.wait(guard);
            continue;
        }
        const auto due = m_batchStart + std::chrono::milliseconds(kBatchDelayMs);
        if (std::chrono::steady_clock::now() >= due)
            EndBatch();
        else
            m_wake.wait_until(guard, due);
    }
}

void CLedger::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bInBatch)
        EndBatch();
}

void CLedger::EndBatch()
{
    std::string error;
    if (!Exec("COMMIT", error)) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        NoteFailure(m_nPending, error);
    }
    m_bInBatch = false;
    m_nPending = 0;
}

void CLedger::NoteFailure(std::size_t nLost, const std::string& why)
{
    if (m_nFailures == 0)
        m_firstFailure = why;
    m_nFailures += nLost;
}

std::size_t CLedger::Failures() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nFailures;
}

std::string CLedger::FirstFailure() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_firstFailure;
}

bool CLedger::Find(const std::string& path, LedgerRecord& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_pFind)
        return false;
    sqlite3_bind_text(m_pFind, 1, path.data(), int(path.size()), SQLITE_TRANSIENT);
    const bool bFound = sqlite3_step(m_pFind) == SQLITE_ROW;
    if (bFound) {
        record.path = path;
        record.stamp.size = sqlite3_column_int64(m_pFind, 0);
        record.stamp.modified = sqlite3_column_int64(m_pFind, 1);
        record.bPassed = sqlite3_column_int(m_pFind, 2) != 0;
        const unsigned char* message = sqlite3_column_text(m_pFind, 3);
        record.message = message ? reinterpret_cast<const char*>(message) : "";
        record.checkedAt = sqlite3_column_int64(m_pFind, 4);
        record.md5Signature.reset();
        if (sqlite3_column_type(m_pFind, 5) != SQLITE_NULL)
            record.md5Signature = sqlite3_column_int(m_pFind, 5) != 0;
        record.totalSamples.reset();
        if (sqlite3_column_type(m_pFind, 6) != SQLITE_NULL)
            record.totalSamples = std::uint64_t(sqlite3_column_int64(m_pFind, 6));
        record.sampleRate = unsigned(sqlite3_column_int64(m_pFind, 7));
        const unsigned char* md5 = sqlite3_column_text(m_pFind, 8);
        record.audioMd5 = md5 ? reinterpret_cast<const char*>(md5) : "";
        const unsigned char* findings = sqlite3_column_text(m_pFind, 9);
        record.bFindingsKnown = findings != nullptr;
        record.findings = findings ? DecodeFindings(reinterpret_cast<const char*>(findings)) : std::vector<Finding>();
    }
    // Reset at once: a statement left open would hold the read lock.
    sqlite3_reset(m_pFind);
    sqlite3_clear_bindings(m_pFind);
    return bFound;
}

void CLedger::Record(const LedgerRecord& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_pRecord) {
        NoteFailure(1, "the ledger is not open");
        return;
    }
    if (!m_bInBatch) {
        std::string error;
        if (!Exec("BEGIN IMMEDIATE", error)) {
            NoteFailure(1, error);
            return;
        }
        m_bInBatch = true;
        m_batchStart = std::chrono::steady_clock::now();
        m_wake.notify_all();
    }
    sqlite3_stmt* s = m_pRecord;
    sqlite3_bind_text(s, 1, record.path.data(), int(record.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, record.stamp.size);
    sqlite3_bind_int64(s, 3, record.stamp.modified);
    sqlite3_bind_int(s, 4, record.bPassed ? 1 : 0);
    sqlite3_bind_text(s, 5, record.message.data(), int(record.message.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 6, record.checkedAt);
    if (record.md5Signature)
        sqlite3_bind_int(s, 7, *record.md5Signature ? 1 : 0);
    else
        sqlite3_bind_null(s, 7);
    if (record.totalSamples)
        sqlite3_bind_int64(s, 8, std::int64_t(*record.totalSamples));
    else
        sqlite3_bind_null(s, 8);
    sqlite3_bind_int64(s, 9, record.sampleRate);
    if (!record.audioMd5.empty())
        sqlite3_bind_text(s, 10, record.audioMd5.data(), int(record.audioMd5.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 10);
    const std::string findings = EncodeFindings(record.findings);
    if (record.bFindingsKnown)
        sqlite3_bind_text(s, 11, findings.data(), int(findings.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 11);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    if (!ok)
        NoteFailure(1, sqlite3_errmsg(m_pDb));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (ok)
        ++m_nPending;
    // A failed statement may have ended the transaction; end the batch
    // either way so the next verdict starts a fresh one.
    if (!ok || m_nPending >= std::size_t(kBatchSize) || sqlite3_get_autocommit(m_pDb) != 0)
        EndBatch();
}

bool IsStillVerified(const LedgerRecord& record, const FileStamp& now, int recheckDays, std::int64_t nowSeconds)
{
    if (!record.bPassed || !record.bFindingsKnown || recheckDays <= 0 || record.stamp.size < 0)
        return false;
    if (record.stamp.size != now.size || record.stamp.modified != now.modified)
        return false;
    const std::int64_t age = nowSeconds - record.checkedAt;
    // A check dated in the future (a clock put back) proves nothing.
    return age >= -86400 && age < std::int64_t(recheckDays) * 86400;
}
