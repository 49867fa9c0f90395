#include "checkwyn/records/ledger.h"

#include "checkwyn/core/path_identity.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// "CwnL": marks the database as a ledger, so another program's database is
// never written into.
constexpr std::int64_t kApplicationId = 0x43776E4C;
// 2 added audio_md5, 3 the identity of each file (one row per file,
// whatever the spelling of its path), 4 the findings of each check. An older
// ledger gains what it lacks when opened; which columns it has, not only
// its version, says what: ledgers of two 3s were once written.
constexpr std::int64_t kSchemaVersion = 4;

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
    " identity TEXT,"
    " findings TEXT"
    ") WITHOUT ROWID;"
    "CREATE UNIQUE INDEX IF NOT EXISTS checks_identity ON checks(identity)";

// By name everywhere: an upgraded ledger's columns may stand in another order.
constexpr const char* kColumns =
    "size, modified_ns, passed, message, checked_at, md5_signature, samples, sample_rate,"
    " audio_md5, path, identity, findings";

bool ExecOn(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// checkwyn_identity(path), for giving an older ledger's rows their identities.
void IdentityFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const unsigned char* text = sqlite3_value_text(values[0]);
    const std::string identity = PathIdentity(text ? reinterpret_cast<const char*>(text) : "");
    sqlite3_result_text(context, identity.data(), int(identity.size()), SQLITE_TRANSIENT);
}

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
    m_find.Finalize();
    m_findWritten.Finalize();
    m_record.Finalize();
    m_forget.Finalize();
    if (m_pReadDb)
        sqlite3_close(m_pReadDb);
    m_pReadDb = nullptr;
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
    return ExecOn(m_pDb, sql, error);
}

bool CLedger::ReadInt(const char* sql, std::int64_t& value, std::string& error)
{
    CStatement statement(m_pDb, sql);
    if (!statement.Ready())
        return Fail("cannot be used", error);
    const int rc = sqlite3_step(statement.Get());
    if (rc == SQLITE_ROW)
        value = sqlite3_column_int64(statement.Get(), 0);
    statement.Finalize();
    if (rc != SQLITE_ROW)
        return Fail("cannot be used", error);
    return true;
}

bool CLedger::CheckIntact(std::string& error)
{
    CStatement statement(m_pDb, "PRAGMA quick_check");
    if (!statement.Ready())
        return Fail("damaged", error);
    int rc = sqlite3_step(statement.Get());
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.Get(), 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
        rc = sqlite3_step(statement.Get());
    }
    statement.Finalize();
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
    sqlite3_create_function_v2(m_pDb, "checkwyn_identity", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               IdentityFunction, nullptr, nullptr, nullptr);

    // Reading first: a file that is not a database, or is damaged, or is
    // someone else's, is refused before anything is written to it.
    // The three are read in one transaction, so that a ledger another run
    // is creating at this moment is seen either before or after.
    std::int64_t applicationId = 0, version = 0, tables = 0;
    bool ok = Exec("BEGIN", error) && ReadInt("PRAGMA application_id", applicationId, error) &&
              ReadInt("PRAGMA user_version", version, error) &&
              ReadInt("SELECT count(*) FROM sqlite_schema", tables, error) && Exec("COMMIT", error);
    if (ok && sqlite3_db_readonly(m_pDb, "main") == 1) {
        // SQLite only says it opened the file for reading; the system says why.
        const std::string why = WriteAccessProblem(name);
        error = "cannot be written: " + (why.empty() ? std::string("opened for reading only") : why);
        ok = false;
    }
    const bool bNew = applicationId == 0 && version == 0 && tables == 0;
    if (ok && !bNew && applicationId != kApplicationId) {
        error = "not a Checkwyn ledger (another program's database)";
        ok = false;
    }
    if (ok && !bNew && version > kSchemaVersion) {
        error = "made by a newer version of Checkwyn";
        ok = false;
    }
    if (ok && !bNew)
        ok = CheckIntact(error);
    if (ok && !bNew && version < kSchemaVersion)
        ok = Upgrade(version, error);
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
                    error = "not a Checkwyn ledger (another program's database)";
                std::string ignored;
                Exec("ROLLBACK", ignored);
                ok = false;
            } else {
                ok = Exec("COMMIT", error);
            }
        }
    }
    // One write, proven before any file is checked: SQLite needs the folder
    // too (for its journal), and a ledger that cannot keep the night's
    // verdicts must say so now, not after the night.
    if (ok &&
        !Exec(("BEGIN IMMEDIATE;PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT").c_str(), error)) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        const std::string why = WriteAccessProblem(name);
        error = "cannot be written: " + (why.empty() ? error : why);
        ok = false;
    }
    if (ok)
        ok = OpenReader(name, error);
    const std::string find = std::string("SELECT ") + kColumns + " FROM checks WHERE identity = ?1";
    const std::string record = std::string("INSERT OR REPLACE INTO checks (") + kColumns +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
    if (ok) {
        m_find = CStatement(m_pReadDb, find);
        m_findWritten = CStatement(m_pDb, find);
        m_record = CStatement(m_pDb, record);
        m_forget = CStatement(m_pDb, "DELETE FROM checks WHERE identity = ?1");
        if (!m_find.Ready() || !m_findWritten.Ready() || !m_record.Ready() || !m_forget.Ready())
            ok = Fail("not a Checkwyn ledger", error);
    }
    if (!ok) {
        Close();
        return false;
    }
    m_flusher = std::thread(&CLedger::FlushWhenDue, this);
    return true;
}

bool CLedger::OpenReader(const std::string& name, std::string& error)
{
    // The file is known to be a ledger by now, made or brought up to date.
    if (sqlite3_open_v2(name.c_str(), &m_pReadDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = std::string("cannot open it: ") + (m_pReadDb ? sqlite3_errmsg(m_pReadDb) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(m_pReadDb, kBusyWaitMs);
    return true;
}

bool CLedger::Upgrade(std::int64_t version, std::string& error)
{
    // Another run may be doing the same at this moment: once, in a write
    // transaction, and nothing is lost if it fails half-way.
    bool ok = Exec("BEGIN IMMEDIATE", error) && ReadInt("PRAGMA user_version", version, error);
    bool bAudioMd5 = false, bIdentity = false, bFindings = false;
    if (ok && version < kSchemaVersion)
        ok = ReadColumns(bAudioMd5, bIdentity, bFindings, error);
    if (ok && version < kSchemaVersion && !bAudioMd5)
        ok = Exec("ALTER TABLE checks ADD COLUMN audio_md5 TEXT", error);
    if (ok && version < kSchemaVersion && !bIdentity) {
        // Rows of one file under several spellings become one: the one
        // checked first stays, so that an audio MD5 taken before a change
        // stays the reference and the change is found.
        ok = Exec(
            "ALTER TABLE checks ADD COLUMN identity TEXT;"
            "UPDATE checks SET identity = checkwyn_identity(path);"
            "CREATE INDEX checks_upgrade ON checks(identity, checked_at, path);"
            "DELETE FROM checks WHERE EXISTS (SELECT 1 FROM checks AS o WHERE o.identity = checks.identity"
            " AND (o.checked_at < checks.checked_at OR (o.checked_at = checks.checked_at AND o.path < checks.path)));"
            "DROP INDEX checks_upgrade;"
            "CREATE UNIQUE INDEX checks_identity ON checks(identity)",
            error);
    }
    // NULL findings: those rows' checks did not look for them.
    if (ok && version < kSchemaVersion && !bFindings)
        ok = Exec("ALTER TABLE checks ADD COLUMN findings TEXT", error);
    if (ok && version < kSchemaVersion)
        ok = Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), error);
    std::string ignored;
    if (ok)
        ok = Exec("COMMIT", error);
    else
        Exec("ROLLBACK", ignored);
    return ok;
}

bool CLedger::ReadColumns(bool& bAudioMd5, bool& bIdentity, bool& bFindings, std::string& error)
{
    CStatement statement(m_pDb, "SELECT name FROM pragma_table_info('checks')");
    if (!statement.Ready())
        return Fail("cannot be used", error);
    int rc;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.Get(), 0);
        const std::string name = text ? reinterpret_cast<const char*>(text) : "";
        bAudioMd5 = bAudioMd5 || name == "audio_md5";
        bIdentity = bIdentity || name == "identity";
        bFindings = bFindings || name == "findings";
    }
    statement.Finalize();
    if (rc != SQLITE_DONE)
        return Fail("cannot be used", error);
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

void CLedger::ReadRow(sqlite3_stmt* statement, int first, LedgerRecord& record)
{
    sqlite3_stmt* const q = statement;
    const int c = first;
    record.stamp.size = sqlite3_column_int64(q, c + 0);
    record.stamp.modified = sqlite3_column_int64(q, c + 1);
    record.bPassed = sqlite3_column_int(q, c + 2) != 0;
    const unsigned char* message = sqlite3_column_text(q, c + 3);
    record.message = message ? reinterpret_cast<const char*>(message) : "";
    record.checkedAt = sqlite3_column_int64(q, c + 4);
    record.md5Signature.reset();
    if (sqlite3_column_type(q, c + 5) != SQLITE_NULL)
        record.md5Signature = sqlite3_column_int(q, c + 5) != 0;
    record.totalSamples.reset();
    if (sqlite3_column_type(q, c + 6) != SQLITE_NULL)
        record.totalSamples = std::uint64_t(sqlite3_column_int64(q, c + 6));
    record.sampleRate = unsigned(sqlite3_column_int64(q, c + 7));
    const unsigned char* md5 = sqlite3_column_text(q, c + 8);
    record.audioMd5 = md5 ? reinterpret_cast<const char*>(md5) : "";
    const unsigned char* path = sqlite3_column_text(q, c + 9);
    record.path = path ? reinterpret_cast<const char*>(path) : "";
    const unsigned char* identity = sqlite3_column_text(q, c + 10);
    record.identity = identity ? reinterpret_cast<const char*>(identity) : "";
    const unsigned char* findings = sqlite3_column_text(q, c + 11);
    record.bFindingsKnown = findings != nullptr;
    record.findings = findings ? DecodeFindings(reinterpret_cast<const char*>(findings)) : std::vector<Finding>();
}

bool CLedger::Find(const std::string& path, LedgerRecord& record)
{
    const std::string identity = PathIdentity(path);
    // While this ledger's batch is open, its own connection sees the
    // verdicts not yet committed; unless a writer has it (one that may be
    // waiting for another run), when the committed rows must do.
    if (m_bInBatch) {
        std::unique_lock<std::mutex> writing(m_lock, std::try_to_lock);
        if (writing.owns_lock() && m_bInBatch && m_findWritten.Ready())
            return FindWith(m_findWritten, identity, record);
    }
    std::lock_guard<std::mutex> guard(m_readLock);
    return m_find.Ready() && FindWith(m_find, identity, record);
}

bool CLedger::FindWith(CStatement& find, const std::string& identity, LedgerRecord& record)
{
    sqlite3_bind_text(find.Get(), 1, identity.data(), int(identity.size()), SQLITE_TRANSIENT);
    const bool bFound = sqlite3_step(find.Get()) == SQLITE_ROW;
    if (bFound)
        ReadRow(find.Get(), 0, record);
    // Reset at once: a statement left open would hold the read lock.
    find.Reset();
    return bFound;
}

bool CLedger::FindMany(std::size_t count, const std::function<std::string(std::size_t)>& identityAt,
                       const std::function<void(std::size_t, const LedgerRecord&)>& found)
{
    // Lookups in chunks, each chunk one read transaction, so that another
    // run that shares the ledger can write in between.
    constexpr std::size_t kChunk = 4096;
    Flush(); // this run's verdicts so far are read too
    std::lock_guard<std::mutex> guard(m_readLock);
    if (!m_find.Ready())
        return false;
    LedgerRecord record;
    std::string error;
    for (std::size_t start = 0; start < count; start += kChunk) {
        if (!ExecOn(m_pReadDb, "BEGIN", error))
            return false;
        const std::size_t end = std::min(count, start + kChunk);
        bool ok = true;
        for (std::size_t i = start; i < end && ok; ++i) {
            const std::string identity = identityAt(i);
            sqlite3_bind_text(m_find.Get(), 1, identity.data(), int(identity.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(m_find.Get());
            if (rc == SQLITE_ROW) {
                ReadRow(m_find.Get(), 0, record);
                found(i, record);
            } else if (rc != SQLITE_DONE) {
                ok = false;
            }
            m_find.Reset();
        }
        std::string ignored;
        ExecOn(m_pReadDb, "COMMIT", ignored);
        if (!ok)
            return false;
    }
    return true;
}

bool CLedger::ReadRange(const std::string& from, const std::string& to,
                        const std::function<void(const LedgerRecord&)>& row)
{
    Flush();
    std::lock_guard<std::mutex> guard(m_readLock);
    if (!m_pReadDb || !m_find.Ready())
        return false;
    // No message: it is not needed for what is missing, and it is the longest column.
    CStatement statement(m_pReadDb,
                         "SELECT size, modified_ns, passed, '', checked_at, md5_signature, samples, sample_rate,"
                         " audio_md5, path, identity, findings FROM checks WHERE identity >= ?1 AND identity < ?2"
                         " ORDER BY identity");
    if (!statement.Ready())
        return false;
    sqlite3_bind_text(statement.Get(), 1, from.data(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement.Get(), 2, to.data(), int(to.size()), SQLITE_STATIC);
    LedgerRecord record;
    int rc;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        ReadRow(statement.Get(), 0, record);
        row(record);
    }
    return rc == SQLITE_DONE;
}

bool CLedger::BeginBatch()
{
    if (m_bInBatch)
        return true;
    std::string error;
    if (!Exec("BEGIN IMMEDIATE", error)) {
        NoteFailure(1, error);
        return false;
    }
    m_bInBatch = true;
    m_batchStart = std::chrono::steady_clock::now();
    m_wake.notify_all();
    return true;
}

void CLedger::AfterBatchStatement(bool ok)
{
    if (!ok)
        NoteFailure(1, sqlite3_errmsg(m_pDb));
    if (ok)
        ++m_nPending;
    // A failed statement may have ended the transaction; end the batch
    // either way so the next verdict starts a fresh one.
    if (!ok || m_nPending >= std::size_t(kBatchSize) || sqlite3_get_autocommit(m_pDb) != 0)
        EndBatch();
}

void CLedger::Forget(const std::string& identity)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_forget.Ready()) {
        NoteFailure(1, "the ledger is not open");
        return;
    }
    if (!BeginBatch())
        return;
    sqlite3_bind_text(m_forget.Get(), 1, identity.data(), int(identity.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(m_forget.Get()) == SQLITE_DONE;
    m_forget.Reset();
    AfterBatchStatement(ok);
}

void CLedger::Record(const LedgerRecord& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_record.Ready()) {
        NoteFailure(1, "the ledger is not open");
        return;
    }
    if (!BeginBatch())
        return;
    const std::string identity = record.identity.empty() ? PathIdentity(record.path) : record.identity;
    sqlite3_stmt* s = m_record.Get();
    sqlite3_bind_int64(s, 1, record.stamp.size);
    sqlite3_bind_int64(s, 2, record.stamp.modified);
    sqlite3_bind_int(s, 3, record.bPassed ? 1 : 0);
    sqlite3_bind_text(s, 4, record.message.data(), int(record.message.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 5, record.checkedAt);
    if (record.md5Signature)
        sqlite3_bind_int(s, 6, *record.md5Signature ? 1 : 0);
    else
        sqlite3_bind_null(s, 6);
    if (record.totalSamples)
        sqlite3_bind_int64(s, 7, std::int64_t(*record.totalSamples));
    else
        sqlite3_bind_null(s, 7);
    sqlite3_bind_int64(s, 8, record.sampleRate);
    if (!record.audioMd5.empty())
        sqlite3_bind_text(s, 9, record.audioMd5.data(), int(record.audioMd5.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 9);
    const std::string findings = EncodeFindings(record.findings);
    sqlite3_bind_text(s, 10, record.path.data(), int(record.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 11, identity.data(), int(identity.size()), SQLITE_TRANSIENT);
    // NULL findings: that check did not look for them.
    if (record.bFindingsKnown)
        sqlite3_bind_text(s, 12, findings.data(), int(findings.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 12);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    m_record.Reset();
    AfterBatchStatement(ok);
}

bool IsStillVerified(const LedgerRecord& record, const FileStamp& now, int recheckDays, std::int64_t nowSeconds)
{
    if (!record.bPassed || !record.bFindingsKnown || recheckDays <= 0 || record.stamp.size < 0)
        return false;
    if (record.stamp.size != now.size || record.stamp.modified != now.modified)
        return false;
    const std::int64_t age = nowSeconds - record.checkedAt;
    // A check dated in the future is taken up to a day ahead (another time
    // zone's clock, a clock put right); one dated later proves nothing.
    return age >= -86400 && age < std::int64_t(recheckDays) * 86400;
}
