// The ledger's database on the platform's own paths: what it keeps, which
// files it refuses (and leaves alone), several writers at once, and the
// checks that use it.
#include "checkwyn/core/path_identity.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/recorded_checks.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/tree_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every record shares one size and modified time, so a Find result is checked field by field. A
// passing record gets md5Signature true and two findings; a failing one gets false and none.
// bFindingsKnown is true either way.
LedgerRecord Sample(const std::string& path, bool bPassed, std::int64_t checkedAt)
{
    LedgerRecord record;
    record.path = path;
    record.stamp.size = 1234;
    record.stamp.modified = 1700000000123456789LL;
    record.bPassed = bPassed;
    record.message = bPassed ? "OK" : "ERROR_FRAME_CRC_MISMATCH @ 0m 1s";
    record.checkedAt = checkedAt;
    record.md5Signature = bPassed;
    record.totalSamples = 44100;
    record.sampleRate = 44100;
    record.bFindingsKnown = true;
    if (bPassed)
        record.findings = {Finding::AtByte("SEEKTABLE_EMPTY", 42), Finding::AtTime("FRAME_NUMBER_GAP", 65)};
    return record;
}

// A ledger with many rows, so that a cut copy misses pages that it needs.
std::string MakeFullLedger(const TempFolder& folder, const std::string& name, int rows)
{
    const std::string path = folder.Join(name);
    CLedger ledger;
    std::string error;
    EXPECT_TRUE(ledger.Open(path, error)) << error;
    // Each row has its own path under the folder and its own checkedAt one second apart.
    for (int i = 0; i < rows; ++i)
        ledger.Record(Sample(folder.Join("music/track " + std::to_string(i) + ".flac"), true, 1700000000 + i));
    // Flush commits the rows still held in the batch, so the file is complete before the caller
    // reads or copies it.
    ledger.Flush();
    EXPECT_EQ(ledger.Failures(), 0u);
    return path;
}

} // namespace

TEST(Ledger, KeepsEveryFieldUnderUnicodePaths)
{
    // Unicode is used in the folder, in the ledger file name and in a stored path, so each has to
    // go through as UTF-8.
    TempFolder folder(u8"账本");
    const std::string path = folder.Join(u8"账本 🎵.db");
    std::string error;
    const LedgerRecord passed = Sample(u8"/音乐/歌曲 한 🎵.flac", true, 1796114096);
    // A Windows-style path with backslashes is kept as plain text on every platform.
    LedgerRecord failed = Sample("C:\\Music\\bad.flac", false, 1796114000);
    failed.md5Signature.reset();
    failed.totalSamples.reset();
    // The reset optionals and the zero sample rate must come back as empty and zero, not as the
    // passing record's values.
    failed.sampleRate = 0;
    {
        CLedger ledger;
        ASSERT_TRUE(ledger.Open(path, error)) << error;
        ledger.Record(passed);
        ledger.Record(failed);
        // A record with an earlier checkedAt and another message is written between the two writes
        // of passed.
        LedgerRecord older = passed;
        older.checkedAt -= 1000;
        older.message = "older";
        ledger.Record(older);
        ledger.Record(passed); // the last verdict stands
    }
    // The first ledger was destroyed at the end of the block above without Flush, so the pending
    // records must have been committed then for this reopen to find them.
    CLedger ledger;
    ASSERT_TRUE(ledger.Open(path, error)) << error;
    for (const LedgerRecord& expected : {passed, failed}) {
        LedgerRecord found;
        ASSERT_TRUE(ledger.Find(expected.path, found)) << expected.path;
        EXPECT_EQ(found.path, expected.path);
        EXPECT_EQ(found.stamp.size, expected.stamp.size);
        EXPECT_EQ(found.stamp.modified, expected.stamp.modified);
        EXPECT_EQ(found.bPassed, expected.bPassed);
        EXPECT_EQ(found.message, expected.message);
        EXPECT_TRUE(found.bFindingsKnown);
        EXPECT_EQ(found.findings, expected.findings);
        EXPECT_EQ(found.checkedAt, expected.checkedAt);
        EXPECT_EQ(found.md5Signature, expected.md5Signature);
        EXPECT_EQ(found.totalSamples, expected.totalSamples);
        EXPECT_EQ(found.sampleRate, expected.sampleRate);
    }
    LedgerRecord none;
    EXPECT_FALSE(ledger.Find(u8"/音乐/other.flac", none));
    // Paths are bound, never spliced into the statement.
    EXPECT_FALSE(ledger.Find("x' OR '1'='1", none));
    // Records a path that holds SQL text. Finding it afterwards, together with the earlier row,
    // shows that the checks table and its rows are still there.
    ledger.Record(Sample("'); DROP TABLE checks; --", true, 1));
    ledger.Flush();
    EXPECT_TRUE(ledger.Find(passed.path, none));
    EXPECT_TRUE(ledger.Find("'); DROP TABLE checks; --", none));
    EXPECT_EQ(ledger.Failures(), 0u);
}

TEST(Ledger, StillVerifiedOnlyWhenPassedUnchangedAndRecent)
{
    const std::int64_t now = 1796114096;
    const std::int64_t day = 86400;
    const LedgerRecord base = Sample("/m/a.flac", true, now - 10 * day);
    FileStamp same = base.stamp;
    FileStamp resized = same;
    resized.size += 1;
    FileStamp touched = same;
    touched.modified += 1;
    struct Case {
        const char* what;
        bool bPassed;
        std::int64_t age;
        FileStamp stamp;
        int days;
        bool expected;
    };
    // Each case takes age seconds before now with the given recheck period. For 30 days, a pass
    // just under the period counts and one exactly at it does not; a checkedAt one day ahead of
    // now still counts and two days ahead does not; a period of 0 never counts.
    const Case cases[] = {
        {"recent pass", true, 10 * day, same, 30, true},
        {"failed before", false, 10 * day, same, 30, false},
        {"size changed", true, 10 * day, resized, 30, false},
        {"time changed", true, 10 * day, touched, 30, false},
        {"just under the period", true, 30 * day - 1, same, 30, true},
        {"due", true, 30 * day, same, 30, false},
        {"overdue", true, 400 * day, same, 30, false},
        {"recheck 0", true, 0, same, 0, false},
        {"a day in the future", true, -day, same, 30, true},
        {"far in the future", true, -2 * day, same, 30, false},
        // Checked before findings were kept: checked again, once.
        {"findings not known", true, 10 * day, same, 30, false},
    };
    for (const Case& c : cases) {
        LedgerRecord record = base;
        record.bPassed = c.bPassed;
        record.checkedAt = now - c.age;
        // Only the case named "findings not known" clears bFindingsKnown; it is picked by
        // comparing the label.
        record.bFindingsKnown = std::string(c.what) != "findings not known";
        EXPECT_EQ(IsStillVerified(record, c.stamp, c.days, now), c.expected) << c.what;
    }
    LedgerRecord unknown = base;
    // A record whose size is -1, compared with a default FileStamp, must not count as still
    // verified, even with the period met.
    unknown.stamp.size = -1;
    FileStamp unknownNow;
    EXPECT_FALSE(IsStillVerified(unknown, unknownNow, 30, now));
}

TEST(Ledger, RefusesWhatIsNotALedgerAndLeavesItAlone)
{
    TempFolder folder("ledger-bad");
    std::vector<std::pair<std::string, std::string>> files; // what, path
    files.emplace_back("text", folder.Write("notes.db", std::vector<std::uint8_t>(3000, 'x')));
    const std::string full = MakeFullLedger(folder, "full.db", 2000);
    const std::vector<std::uint8_t> fullBytes = ReadBytes(full);
    // The full ledger has to be larger than 16384 bytes, so that each cut below leaves out data
    // that it needs.
    ASSERT_GT(fullBytes.size(), 16384u);
    for (std::size_t size :
         {std::size_t(50), std::size_t(1000), std::size_t(4096), fullBytes.size() / 2, fullBytes.size() - 1000}) {
        files.emplace_back("cut to " + std::to_string(size),
                           folder.Write("cut-" + std::to_string(size) + ".db",
                                        std::vector<std::uint8_t>(fullBytes.begin(), fullBytes.begin() + size)));
    }
    std::vector<std::uint8_t> scribbled = fullBytes;
    // Overwrites 2000 bytes from offset 4096 with a pattern; the first 4096 bytes, and so the
    // SQLite header, are kept, so the file still starts like a database.
    for (std::size_t i = 4096; i < 4096 + 2000; ++i)
        scribbled[i] = std::uint8_t(i * 7);
    files.emplace_back("scribbled", folder.Write("scribbled.db", scribbled));
    // Another program's database.
    const std::string foreign = folder.Join(u8"别的.db");
    sqlite3* db = nullptr;
    // A valid SQLite database of another program: one table songs with one row and no ledger
    // schema.
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    files.emplace_back("another program's database", foreign);
    // A folder whose name ends in .db must be refused like a file.
    files.emplace_back("a folder", folder.MakeFolder("a folder.db"));

    for (const auto& [what, path] : files) {
        // A folder has no bytes to compare, so only the refusal and the journal are checked for
        // it.
        const bool bFolder = fs::is_directory(fs::u8path(path));
        const std::vector<std::uint8_t> before = bFolder ? std::vector<std::uint8_t>() : ReadBytes(path);
        CLedger ledger;
        std::string error;
        EXPECT_FALSE(ledger.Open(path, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        if (!bFolder) {
            // Refusing must leave the file byte for byte as it was; Open neither repairs nor
            // initialises it.
            EXPECT_EQ(ReadBytes(path), before) << what;
        }
        // path + "-journal" is SQLite's rollback journal; none may be left behind after a refusal.
        EXPECT_FALSE(fs::exists(fs::u8path(path + "-journal"))) << what;
    }
    // The whole one is still fine.
    CLedger ledger;
    std::string error;
    // The undamaged ledger still opens, so the refusals above come from the damage and not from
    // how the files were made.
    EXPECT_TRUE(ledger.Open(full, error)) << error;
}

#ifndef _WIN32
// A ledger that may not be written is refused in the system's words (not
// SQLite's, which gave "not an error"). Permissions do not stop root, so it
// is opened in a child that gives up root first; the error comes back
// through a pipe.
TEST(Ledger, AReadOnlyLedgerGivesTheSystemsReason)
{
    TempFolder folder("ledger-read-only");
    const std::string path = MakeFullLedger(folder, "l.db", 3);
    // Read-only for everyone, so opening for writing is denied by the system.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends only through _exit, so none of the parent's copied objects are destroyed in
    // it and TempFolder's destructor cannot remove the folder that the parent still uses.
    if (child == 0) {
        ::close(fds[0]);
        // setgid comes before setuid, because after giving up root the group could no longer be
        // changed. Exit code 3 means dropping root failed, and 4 means the pipe write was short.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        CLedger ledger;
        std::string error;
        // The child sends either "opened" or the error text through the pipe, and the parent
        // compares it.
        const std::string out = ledger.Open(path, error) ? std::string("opened") : error;
        const bool wrote = ::write(fds[1], out.data(), out.size()) == ssize_t(out.size());
        ::_exit(wrote ? 0 : 4);
    }
    ::close(fds[1]);
    std::string got;
    char chunk[512];
    // Reads until end of file. That comes only once every write end is closed, which is why the
    // parent closes its own copy first; the child's copy closes when it exits.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
        got.append(chunk, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The expected text is the fixed prefix followed by the system's own message for EACCES.
    EXPECT_EQ(got, "cannot be written: " + std::string(std::strerror(EACCES)));
    EXPECT_FALSE(fs::exists(fs::u8path(path + "-journal")));
}
#endif

// A ledger of the first version (no audio MD5) gains the column when it is
// opened and keeps its rows.
TEST(Ledger, AnEarlierVersionGainsTheAudioMd5)
{
    TempFolder folder("ledger-v1");
    const std::string path = folder.Join("v1.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A version-1 layout with no audio_md5 and no findings columns, holding one row. The
    // application_id and user_version 1 mark it as a ledger that Open has to upgrade rather than
    // refuse.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE checks (path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL,"
                           " modified_ns INTEGER NOT NULL, passed INTEGER NOT NULL, message TEXT NOT NULL,"
                           " checked_at INTEGER NOT NULL, md5_signature INTEGER, samples INTEGER,"
                           " sample_rate INTEGER) WITHOUT ROWID;"
                           "INSERT INTO checks VALUES ('/m/a.flac', 10, 20, 1, 'OK', 30, 0, 40, 8000);"
                           "PRAGMA application_id=1131900492; PRAGMA user_version=1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        CLedger ledger;
        std::string error;
        ASSERT_TRUE(ledger.Open(path, error)) << error;
        LedgerRecord record;
        ASSERT_TRUE(ledger.Find("/m/a.flac", record));
        EXPECT_EQ(record.stamp.size, 10);
        EXPECT_EQ(record.message, "OK");
        // A row from before the audio MD5 column reads back with an empty audioMd5.
        EXPECT_EQ(record.audioMd5, "");
        // Its pass did not look for findings: not still verified.
        EXPECT_FALSE(record.bFindingsKnown);
        record.audioMd5 = "00112233445566778899aabbccddeeff";
        record.bFindingsKnown = true;
        record.findings = {Finding::AtByte("TRAILING_BYTES", 99, 3)};
        // Writing after the upgrade stores the new MD5 and findings in the added columns.
        ledger.Record(record);
        ledger.Flush();
        EXPECT_EQ(ledger.Failures(), 0u);
    }
    CLedger again;
    std::string error;
    // Reopening shows the upgrade and the new values were kept on disk.
    ASSERT_TRUE(again.Open(path, error)) << error;
    LedgerRecord record;
    ASSERT_TRUE(again.Find("/m/a.flac", record));
    EXPECT_EQ(record.audioMd5, "00112233445566778899aabbccddeeff");
    EXPECT_TRUE(record.bFindingsKnown);
    EXPECT_EQ(record.findings, std::vector<Finding>{Finding::AtByte("TRAILING_BYTES", 99, 3)});
}

// Two layouts were once both written as version 3: one with the files'
// identities, one with the findings. Either gains what it lacks, keeps
// what it had, and takes new rows whatever the order of its columns.
TEST(Ledger, EitherEarlierVersionThreeGainsWhatItLacks)
{
    // The common columns end in ", " so that each case appends its own last column and closes the
    // table.
    const std::string common =
        "CREATE TABLE checks (path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL,"
        " modified_ns INTEGER NOT NULL, passed INTEGER NOT NULL, message TEXT NOT NULL,"
        " checked_at INTEGER NOT NULL, md5_signature INTEGER, samples INTEGER,"
        " sample_rate INTEGER, audio_md5 TEXT, ";
    const std::string md5 = "'00112233445566778899aabbccddeeff'";
    const std::vector<Finding> kept = {Finding::AtByte("TRAILING_BYTES", 99, 3)};
    struct Case {
        const char* name;
        std::string sql;
        bool bFindingsKnown;
    } cases[] = {
        {"identity",
         common + "identity TEXT) WITHOUT ROWID; CREATE UNIQUE INDEX checks_identity ON checks(identity);" +
             "INSERT INTO checks VALUES ('/m/a.flac', 10, 20, 1, 'OK', 30, 0, 40, 8000, " + md5 + ", '" +
             PathIdentity("/m/a.flac") + "');",
         false},
        {"findings",
         common + "findings TEXT) WITHOUT ROWID;" +
             "INSERT INTO checks VALUES ('/m/a.flac', 10, 20, 1, 'OK', 30, 0, 40, 8000, " + md5 + ", '" +
             EncodeFindings(kept) + "');",
         true},
    };
    for (const Case& c : cases) {
        TempFolder folder(std::string("ledger-v3-") + c.name);
        const std::string path = folder.Join("v3.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Both layouts are stamped as user_version 3 with the same application_id.
        const std::string sql = c.sql + "PRAGMA application_id=1131900492; PRAGMA user_version=3";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
        sqlite3_close(db);
        {
            CLedger ledger;
            std::string error;
            ASSERT_TRUE(ledger.Open(path, error)) << c.name << ": " << error;
            LedgerRecord record;
            ASSERT_TRUE(ledger.Find("/m/a.flac", record)) << c.name;
            EXPECT_EQ(record.stamp.size, 10) << c.name;
            EXPECT_EQ(record.checkedAt, 30) << c.name;
            EXPECT_EQ(record.audioMd5, "00112233445566778899aabbccddeeff") << c.name;
            // Only the layout that already had findings reports them as known; the identity
            // layout's row reads as checked before findings were kept.
            EXPECT_EQ(record.bFindingsKnown, c.bFindingsKnown) << c.name;
            EXPECT_EQ(record.findings, c.bFindingsKnown ? kept : std::vector<Finding>()) << c.name;
            // A new row written after the upgrade, with the columns in either layout's order.
            ledger.Record(Sample("/m/b.flac", true, 50));
            ledger.Flush();
            // FirstFailure is shown with the count, so a failed insert names its reason.
            EXPECT_EQ(ledger.Failures(), 0u) << c.name << ": " << ledger.FirstFailure();
        }
        CLedger again;
        std::string error;
        ASSERT_TRUE(again.Open(path, error)) << c.name << ": " << error;
        LedgerRecord record;
        ASSERT_TRUE(again.Find("/m/b.flac", record)) << c.name;
        const LedgerRecord written = Sample("/m/b.flac", true, 50);
        EXPECT_EQ(record.path, written.path) << c.name;
        EXPECT_EQ(record.message, written.message) << c.name;
        EXPECT_EQ(record.stamp.modified, written.stamp.modified) << c.name;
        EXPECT_TRUE(record.bFindingsKnown) << c.name;
        EXPECT_EQ(record.findings, written.findings) << c.name;
        // A separate SQLite connection reads user_version, which has to be 4 after Open has
        // upgraded either layout.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(query, 0), 4) << c.name;
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
}

TEST(Ledger, EmptyOrMissingFileBecomesALedger)
{
    TempFolder folder("ledger-new");
    // A path that does not exist yet and a zero-byte file must both become working ledgers.
    for (const std::string& path : {folder.Join("new.db"), folder.Write("empty.db", std::vector<std::uint8_t>())}) {
        CLedger ledger;
        std::string error;
        ASSERT_TRUE(ledger.Open(path, error)) << error;
        ledger.Record(Sample("/m/a.flac", true, 5));
        ledger.Flush();
        LedgerRecord found;
        EXPECT_TRUE(ledger.Find("/m/a.flac", found));
    }
    CLedger ledger;
    std::string error;
    // The missing parent folder is not created, so Open fails and gives a reason.
    EXPECT_FALSE(ledger.Open(folder.Join("no such folder/l.db"), error));
    EXPECT_FALSE(error.empty());
}

TEST(Ledger, TwoWritersAtOnceBothKeepEverything)
{
    TempFolder folder("ledger-two");
    const std::string path = folder.Join("shared.db");
    const int kEach = 400;
    // Each count starts at 1, so a writer whose Open fails and returns early still fails the
    // expectation, with its error in errors[w].
    std::size_t failures[2] = {1, 1};
    std::string errors[2];
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            CLedger ledger;
            if (!ledger.Open(path, errors[w]))
                return;
            for (int i = 0; i < kEach; ++i) {
                LedgerRecord found;
                // Each writer looks up the other writer's paths between its own records, so reads
                // and writes of the two connections interleave on one file.
                ledger.Find("/w" + std::to_string(1 - w) + "/" + std::to_string(i), found);
                ledger.Record(Sample("/w" + std::to_string(w) + "/" + std::to_string(i), true, i));
            }
            ledger.Flush();
            failures[w] = ledger.Failures();
            // Appends the first failure after any Open error that is already there.
            errors[w] += ledger.FirstFailure();
        });
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures[0], 0u) << errors[0];
    EXPECT_EQ(failures[1], 0u) << errors[1];
    CLedger ledger;
    std::string error;
    ASSERT_TRUE(ledger.Open(path, error)) << error;
    // All 800 rows, 400 from each writer, must be there after both have finished.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kEach; ++i) {
            LedgerRecord found;
            EXPECT_TRUE(ledger.Find("/w" + std::to_string(w) + "/" + std::to_string(i), found)) << w << " " << i;
        }
}

// Another run holds the ledger for writing (between its BEGIN IMMEDIATE and
// its COMMIT): this run's verdicts wait for it, its lookups do not.
TEST(Ledger, LookupsGoOnWhileAVerdictWaitsForAnotherRun)
{
    TempFolder folder("ledger-held");
    const std::string path = folder.Join("l.db");
    CLedger ledger;
    std::string error;
    ASSERT_TRUE(ledger.Open(path, error)) << error;
    ledger.Record(Sample("/m/known.flac", true, 7));
    ledger.Flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on another connection and keeps it until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> bRecorded{false};
    // Record runs on its own thread because it is expected to block while the other connection
    // holds the lock.
    std::thread writer([&] {
        ledger.Record(Sample("/m/new.flac", true, 8));
        bRecorded = true;
    });
    // The verdict is waiting for the other run now (it cannot get through).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(bRecorded);
    // A lookup on the same CLedger while Record is still blocked; it must return the earlier
    // committed row.
    auto lookup = std::async(std::launch::async, [&] {
        LedgerRecord found;
        return ledger.Find("/m/known.flac", found) && found.checkedAt == 7;
    });
    // The wait is limited to 5 seconds, so a lookup that is blocked fails the expectation instead
    // of hanging here.
    const bool bAnswered = lookup.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(bAnswered) << "a lookup waited for another run's write";
    // COMMIT releases the lock, so the blocked Record can finish and the writer thread can be
    // joined.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    writer.join();
    EXPECT_TRUE(lookup.get());
    sqlite3_close(other);
    ledger.Flush();
    EXPECT_EQ(ledger.Failures(), 0u) << ledger.FirstFailure();
    LedgerRecord found;
    EXPECT_TRUE(ledger.Find("/m/new.flac", found));
}

TEST(Ledger, ALoneVerdictIsCommittedWithoutWaitingForMore)
{
    TempFolder folder("ledger-alone");
    const std::string path = folder.Join("l.db");
    CLedger writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, error)) << error;
    writer.Record(Sample("/m/alone.flac", true, 7));
    // Another connection sees it once the batch's delay has passed, with no
    // further verdict and no Flush.
    CLedger reader;
    ASSERT_TRUE(reader.Open(path, error)) << error;
    LedgerRecord found;
    bool bSeen = false;
    // Polls a second connection every 50 ms for up to 200 tries, about 10 seconds, for the record
    // to become visible.
    for (int i = 0; i < 200 && !bSeen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bSeen = reader.Find("/m/alone.flac", found);
    }
    EXPECT_TRUE(bSeen);
}

TEST(RecordedChecks, PassesFromTheLedgerOnlyWhatStillStands)
{
    TempFolder folder(u8"记录");
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096 * 3;
    const FlacImage good = EncodeFlac(recipe);
    FlacImage bad = good;
    // bad fails on frame 1's CRC-16, noMd5 passes with no MD5 to check, and junk is 100 bytes that
    // are not FLAC at all.
    FlipFrameCrc16(bad, 1);
    FlacImage noMd5 = good;
    ZeroMd5(noMd5);
    const std::vector<std::string> paths = {folder.Write(u8"好 🎵.flac", good), folder.Write("bad.flac", bad),
                                            folder.Write("nomd5.flac", noMd5),
                                            folder.Write("junk.flac", std::vector<std::uint8_t>(100, 7))};
    CLedger ledger;
    std::string error;
    ASSERT_TRUE(ledger.Open(folder.Join("l.db"), error)) << error;
    std::int64_t now = 1796114096;
    const auto runOnce = [&](int days) {
        RecordedCheckSettings settings;
        settings.pLedger = &ledger;
        settings.recheckDays = days;
        // The clock reads now by reference, so changing now between runs moves the time each run
        // sees.
        settings.clock = [&] { return now; };
        auto checks = std::make_unique<CRecordedChecks>(paths.size(), settings);
        CFlacChecker checker;
        for (std::size_t i = 0; i < paths.size(); ++i)
            checks->Check(checker, i, paths[i]);
        // A run ends by committing its verdicts; the next run then finds
        // them all, not only those the batch's timer committed already.
        ledger.Flush();
        return checks;
    };
    auto first = runOnce(30);
    // Expected outcome per path: good and noMd5 pass. md5Signature is true for good and bad, false
    // for the zeroed MD5, and empty for junk.
    const bool expectedOk[] = {true, false, true, false};
    const std::optional<bool> expectedMd5[] = {true, true, false, std::nullopt};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const ReportEntry& e = first->Entry(i, paths[i]);
        EXPECT_TRUE(e.bChecked) << i;
        EXPECT_EQ(e.bOk, expectedOk[i]) << i;
        EXPECT_EQ(e.md5Signature, expectedMd5[i]) << i;
        // A file checked in this run has verifiedAt equal to the run's clock.
        EXPECT_EQ(e.verifiedAt, now);
        EXPECT_EQ(e.path, paths[i]);
    }
    EXPECT_EQ(first->Entry(0, paths[0]).totalSamples, recipe.totalSamples);
    EXPECT_EQ(first->Entry(0, paths[0]).sampleRate, 8000u);
    EXPECT_EQ(first->Entry(0, paths[0]).message, "OK");

    // 29 days later with a 30-day period, the passes come from the ledger without a check, while
    // the failures are checked again.
    now += 29 * 86400;
    auto second = runOnce(30);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const ReportEntry& e = second->Entry(i, paths[i]);
        EXPECT_EQ(e.bChecked, !expectedOk[i]) << i;
        EXPECT_EQ(e.bOk, expectedOk[i]) << i;
        EXPECT_EQ(e.md5Signature, expectedMd5[i]) << i;
    }
    // A pass taken from the ledger gets the message of FormatVerifiedEarlier for the first run's
    // time, and verifiedAt keeps that time instead of now.
    EXPECT_EQ(second->Entry(0, paths[0]).message, FormatVerifiedEarlier(now - 29 * 86400));
    EXPECT_EQ(second->Entry(0, paths[0]).message.compare(0, 14, "OK (verified 2"), 0)
        << second->Entry(0, paths[0]).message;
    EXPECT_EQ(second->Entry(0, paths[0]).verifiedAt, now - 29 * 86400);
    EXPECT_EQ(second->Entry(0, paths[0]).totalSamples, recipe.totalSamples);

    // At 31 days the period has run out, so both passes are checked again.
    now += 2 * 86400; // 31 days after the passes
    auto third = runOnce(30);
    EXPECT_TRUE(third->Entry(0, paths[0]).bChecked);
    EXPECT_TRUE(third->Entry(2, paths[2]).bChecked);
    // A period of 0 makes every file be checked again, whatever the ledger holds.
    auto fourth = runOnce(0);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(fourth->Entry(i, paths[i]).bChecked) << i;
    EXPECT_EQ(ledger.Failures(), 0u);
}
