// checkwyn-cli --ledger over a library that changes between runs, as a
// scheduled task meets it: files deleted, moved, renamed, replaced, a
// library folder that is not there, --forget-missing, and a ledger of the
// earlier schema. Each row checks the log, the report's lists and the exit
// status, and what the next run says.
#include "checkwyn/records/file_identity.h"
#include "tests/checkwyn/cli/cli_under_test.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/fixtures/tree_links.h"
#include "tests/may_skip.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find(kLineEnd, start)) != std::string::npos; start = end + strlen(kLineEnd))
        lines.push_back(out.substr(start, end - start));
    return lines;
}

JsonValue ReadReport(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue doc;
    std::string error;
    EXPECT_TRUE(ParseJson(text, doc, error)) << path << ": " << error;
    return doc;
}

std::vector<std::string> Texts(const JsonValue& list, const char* key = nullptr)
{
    std::vector<std::string> texts;
    for (const JsonValue& item : list.items)
        texts.push_back(key ? item[key].text : item.text);
    return texts;
}

// The lines between the files' lines and the summary.
std::vector<std::string> EndLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> end;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].compare(0, 1, "[") != 0)
            end.push_back(lines[i]);
    return end;
}

std::string SummaryTail(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return "(no output)";
    const std::size_t semicolon = lines.back().find("; ");
    return semicolon == std::string::npos ? std::string() : lines.back().substr(semicolon + 2);
}

// Three FLAC files of different lengths: each has its own size and audio.
class Library {
public:
    Library() : root(u8"库 &%")
    {
        for (const auto& [name, blocks] :
             {std::pair<const char*, int>{"a.flac", 4}, {"b.flac", 5}, {"sub/c.flac", 6}}) {
            FlacRecipe recipe;
            recipe.sampleRate = 8000;
            recipe.totalSamples = 4096ull * unsigned(blocks);
            root.Write("lib/" + std::string(name), EncodeFlac(recipe));
        }
        ledger = root.Join(u8"账本.db");
        report = root.Join("r.json");
    }
    std::string Lib(const std::string& name = std::string()) const
    {
        return name.empty() ? root.Join("lib") : root.Join("lib/" + name);
    }
    void Move(const std::string& from, const std::string& to) const
    {
        fs::create_directories(fs::u8path(Lib(to)).parent_path());
        fs::rename(fs::u8path(Lib(from)), fs::u8path(Lib(to)));
    }
    // Every file gone, and one the ledger never saw in their place.
    void ReplaceAll() const
    {
        fs::remove_all(fs::u8path(Lib()));
        FlacRecipe recipe;
        recipe.sampleRate = 8000;
        recipe.totalSamples = 4096ull * 7;
        root.Write("lib/d.flac", EncodeFlac(recipe));
    }
    ProcessResult Run(std::vector<std::string> extra = {}, const std::string& folder = std::string()) const
    {
        std::vector<std::string> args = {"--jobs", "2", "--ledger", ledger, "--report", report};
        // "LIB" in an option stands for the library folder.
        for (std::string& option : extra)
            if (option.size() >= 3 && option.compare(option.size() - 3, 3, "LIB") == 0)
                option = option.substr(0, option.size() - 3) + Lib();
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(folder.empty() ? Lib() : folder);
        return RunProcess(CliPath(), args);
    }

    TempFolder root;
    std::string ledger, report;
};

struct Row {
    const char* what;
    std::function<void(Library&)> change;
    std::vector<std::string> options;
    int status;
    // Names below lib/ (or the lib folder itself for "").
    std::vector<std::string> missing, movedFrom, movedTo, newFiles, forgotten, unreadable;
    std::string tail; // the summary's end after "; "
    std::vector<std::string> endLineStarts;
    // The run after it, without options: its status and summary's end.
    int nextStatus;
    std::string nextTail;
    // The library folder as this run names it (default: as the first run did).
    std::function<std::string(const Library&)> folder = nullptr;
};

// The library folder spelled otherwise, naming the same files: on Windows
// in capitals with the extended-length prefix; elsewhere through "." and
// "..", with doubled slashes.
std::string OtherSpelling(const Library& library)
{
#ifdef _WIN32
    std::string text = library.Lib();
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return "\\\\?\\" + text;
#else
    return library.Lib() + "/./sub/..//";
#endif
}

} // namespace

TEST(CliLibrary, ChangesBetweenRuns)
{
    const Row rows[] = {
        {"delete",
         [](Library& l) { fs::remove(fs::u8path(l.Lib("a.flac"))); },
         {},
         1,
         {"a.flac"},
         {},
         {},
         {},
         {},
         {},
         "1 missing, 0 moved, 0 new",
         {"missing: LIB/a.flac ("},
         1,
         "1 missing, 0 moved, 0 new"},
        {"move to another folder",
         [](Library& l) { l.Move("a.flac", "elsewhere/deeper/a.flac"); },
         {},
         0,
         {},
         {"a.flac"},
         {"elsewhere/deeper/a.flac"},
         {},
         {},
         {},
         "0 missing, 1 moved, 0 new",
         {"moved: LIB/a.flac -> LIB/elsewhere/deeper/a.flac"},
         0,
         "0 missing, 0 moved, 0 new"},
        {"rename",
         [](Library& l) { l.Move("sub/c.flac", u8"sub/c 改名 !.flac"); },
         {},
         0,
         {},
         {"sub/c.flac"},
         {u8"sub/c 改名 !.flac"},
         {},
         {},
         {},
         "0 missing, 1 moved, 0 new",
         {"moved: LIB/sub/c.flac -> LIB/sub/c 改名 !.flac"},
         0,
         "0 missing, 0 moved, 0 new"},
        {"replace with other audio, and a copy added",
         [](Library& l) {
             fs::remove(fs::u8path(l.Lib("a.flac")));
             fs::copy_file(fs::u8path(l.Lib("b.flac")), fs::u8path(l.Lib("a.flac")));
             fs::copy_file(fs::u8path(l.Lib("b.flac")), fs::u8path(l.Lib("b copy.flac")));
         },
         {},
         0,
         {},
         {},
         {},
         {"b copy.flac"},
         {},
         {},
         "0 missing, 0 moved, 1 new",
         {},
         0,
         "0 missing, 0 moved, 0 new"},
        {"the library folder not there (an unmounted drive)",
         [](Library& l) { fs::rename(fs::u8path(l.Lib()), fs::u8path(l.root.Join("lib-away"))); },
         {},
         1,
         {},
         {},
         {},
         {},
         {},
         {""},
         "0 missing, 0 moved, 0 new; 1 folders not read",
         {"cannot be read: LIB"},
         1,
         "0 missing, 0 moved, 0 new; 1 folders not read"},
        {"the folder spelled otherwise: the same files, passed from the ledger",
         [](Library&) {},
         {},
         0,
         {},
         {},
         {},
         {},
         {},
         {},
         "0 missing, 0 moved, 0 new",
         {},
         0,
         "0 missing, 0 moved, 0 new",
         OtherSpelling},
        // An emptied folder is far more likely a drive not mounted than
        // a loss: nothing of it is missing or forgotten, and the run is no
        // success. The next run says the same; the ledger still knows them.
        {"the library folder emptied (nothing mounted on it)",
         [](Library& l) {
             fs::remove_all(fs::u8path(l.Lib()));
             fs::create_directories(fs::u8path(l.Lib()));
         },
         {"--forget-missing"},
         1,
         {},
         {},
         {},
         {},
         {},
         {},
         "0 missing, 0 moved, 0 new; 1 folders empty",
         {"empty: LIB (the ledger knows 3 files there;"},
         1,
         "0 missing, 0 moved, 0 new; 1 folders empty"},
        {"a sub-folder emptied (a mount point)",
         [](Library& l) { fs::remove(fs::u8path(l.Lib("sub/c.flac"))); },
         {"--forget-missing"},
         1,
         {},
         {},
         {},
         {},
         {},
         {},
         "0 missing, 0 moved, 0 new; 1 folders empty",
         {"empty: LIB/sub (the ledger knows 1 files there;"},
         1,
         "0 missing, 0 moved, 0 new; 1 folders empty"},
        // Most known files gone at once, other files there (another drive
        // on the mount point): missing, and not forgotten in bulk...
        {"most files gone at once",
         [](Library& l) { l.ReplaceAll(); },
         {"--forget-missing"},
         1,
         {"a.flac", "b.flac", "sub/c.flac"},
         {},
         {},
         {"d.flac"},
         {},
         {},
         "3 missing, 0 moved, 1 new",
         {"mostly missing: LIB (3 of the 3 files", "missing: LIB/a.flac (", "missing: LIB/b.flac (",
          "missing: LIB/sub/c.flac ("},
         1,
         "3 missing, 0 moved, 0 new"},
        // ... unless --forget-missing is given that folder.
        {"most files gone at once, forgotten when the folder is named",
         [](Library& l) { l.ReplaceAll(); },
         {"--forget-missing=LIB"},
         0,
         {},
         {},
         {},
         {"d.flac"},
         {"a.flac", "b.flac", "sub/c.flac"},
         {},
         "0 missing, 0 moved, 1 new, 3 forgotten",
         {"mostly missing: LIB (3 of the 3 files", "forgotten: LIB/a.flac (", "forgotten: LIB/b.flac (",
          "forgotten: LIB/sub/c.flac ("},
         0,
         "0 missing, 0 moved, 0 new"},
        {"forget-missing",
         [](Library& l) { fs::remove_all(fs::u8path(l.Lib("sub"))); },
         {"--forget-missing"},
         0,
         {},
         {},
         {},
         {},
         {"sub/c.flac"},
         {},
         "0 missing, 0 moved, 0 new, 1 forgotten",
         {"forgotten: LIB/sub/c.flac ("},
         0,
         "0 missing, 0 moved, 0 new"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Library library;
        const ProcessResult first = library.Run();
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(SummaryTail(Lines(first.out)), "0 missing, 0 moved, 3 new");
        const JsonValue before = ReadReport(library.report);
        row.change(library);

        const ProcessResult result = library.Run(row.options, row.folder ? row.folder(library) : std::string());
        const std::vector<std::string> lines = Lines(result.out);
        EXPECT_EQ(result.status, row.status) << result.out << result.err;
        EXPECT_EQ(SummaryTail(lines), row.tail) << result.out;
        const std::vector<std::string> end = EndLines(lines);
        ASSERT_EQ(end.size(), row.endLineStarts.size()) << result.out;
        for (std::size_t i = 0; i < end.size(); ++i) {
            std::string start = row.endLineStarts[i];
            for (std::size_t at; (at = start.find("LIB/")) != std::string::npos;)
                start.replace(at, 4, library.Lib() + "/");
            for (std::size_t at; (at = start.find("LIB ")) != std::string::npos;)
                start.replace(at, 4, library.Lib() + " ");
            if (start.size() >= 3 && start.compare(start.size() - 3, 3, "LIB") == 0)
                start.replace(start.size() - 3, 3, library.Lib());
            start = fs::u8path(start).make_preferred().u8string();
            EXPECT_EQ(end[i].compare(0, start.size(), start), 0) << end[i] << "\nvs " << start;
        }

        const JsonValue doc = ReadReport(library.report);
        const auto paths = [&](const std::vector<std::string>& names) {
            std::vector<std::string> out;
            for (const std::string& name : names)
                out.push_back(fs::u8path(name.empty() ? library.Lib() : library.Lib(name)).make_preferred().u8string());
            return out;
        };
        EXPECT_EQ(Texts(doc["missing"], "path"), paths(row.missing));
        EXPECT_EQ(Texts(doc["moved"], "from"), paths(row.movedFrom));
        EXPECT_EQ(Texts(doc["moved"], "to"), paths(row.movedTo));
        EXPECT_EQ(Texts(doc["new"]), paths(row.newFiles));
        EXPECT_EQ(Texts(doc["forgotten"], "path"), paths(row.forgotten));
        EXPECT_EQ(Texts(doc["unreadable"]), paths(row.unreadable));
        // A missing or forgotten file is given with what the ledger knew of it.
        for (const char* list : {"missing", "forgotten"})
            for (const JsonValue& gone : doc[list].items) {
                bool bFound = false;
                for (const JsonValue& f : before["files"].items)
                    if (f["path"].text == gone["path"].text) {
                        bFound = true;
                        EXPECT_EQ(gone["audio_md5"].text, f["audio_md5"].text);
                        EXPECT_EQ(gone["last_checked"].text, f["verified_at"].text);
                        EXPECT_GT(gone["size"].number, 0);
                    }
                EXPECT_TRUE(bFound) << gone["path"].text;
                EXPECT_NE(result.out.find("audio MD5 " + gone["audio_md5"].text + ")"), std::string::npos);
            }
        // A folder that could not be read makes no clean report.
        if (!row.unreadable.empty()) {
            EXPECT_EQ(doc["files_total"].number, 0);
        }

        const ProcessResult next = library.Run();
        EXPECT_EQ(next.status, row.nextStatus) << next.out << next.err;
        EXPECT_EQ(SummaryTail(Lines(next.out)), row.nextTail) << next.out;
    }
}

// A ledger in the schema the program wrote before files had identities and
// findings (version 2), with a file under two spellings: it is upgraded in
// place, loses no check, keeps one row per file, and knows its files.
TEST(CliLibrary, EarlierSchemaLedgerIsUpgradedInPlace)
{
    Library library;
    const std::vector<std::string> names = {"a.flac", "b.flac", "sub/c.flac"};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(library.ledger.c_str(), &db), SQLITE_OK);
    // The ledger's application id is "CwnL".
    const std::string create =
        "CREATE TABLE checks (path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL,"
        " modified_ns INTEGER NOT NULL, passed INTEGER NOT NULL, message TEXT NOT NULL,"
        " checked_at INTEGER NOT NULL, md5_signature INTEGER, samples INTEGER,"
        " sample_rate INTEGER, audio_md5 TEXT) WITHOUT ROWID;"
        "PRAGMA user_version=2;PRAGMA application_id=" +
        std::to_string(0x43776E4C);
    ASSERT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const std::int64_t now = NowUnixSeconds();
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO checks VALUES (?1, ?2, ?3, 1, 'OK', ?4, 1, 4096, 8000, NULL)", -1,
                                 &insert, nullptr),
              SQLITE_OK);
    const auto add = [&](const std::string& path, const FileStamp& stamp, std::int64_t at) {
        sqlite3_bind_text(insert, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, stamp.size);
        sqlite3_bind_int64(insert, 3, stamp.modified);
        sqlite3_bind_int64(insert, 4, at);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    };
    for (const std::string& name : names) {
        FileStamp stamp;
        ASSERT_TRUE(ReadFileStamp(library.Lib(name), stamp));
        add(fs::u8path(library.Lib(name)).make_preferred().u8string(), stamp, now - 86400);
    }
    // The same file as an earlier run spelled it, checked earlier still.
    FileStamp stamp;
    ASSERT_TRUE(ReadFileStamp(library.Lib("a.flac"), stamp));
    add(fs::u8path(library.Lib("sub/../a.flac")).make_preferred().u8string(), stamp, now - 2 * 86400);
    sqlite3_finalize(insert);
    sqlite3_close(db);

    // Opened by a run over another folder: upgraded, and nothing of the
    // library checked yet.
    std::error_code ec;
    fs::create_directories(fs::u8path(library.root.Join("elsewhere")), ec);
    library.Run({}, library.root.Join("elsewhere"));
    ASSERT_EQ(sqlite3_open(library.ledger.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), min(checked_at) FROM checks", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 3);
    // Of the two rows of one file, the one checked first stayed.
    EXPECT_EQ(sqlite3_column_int64(query, 1), now - 2 * 86400);
    sqlite3_finalize(query);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 4);
    sqlite3_finalize(query);
    sqlite3_close(db);

    // Its passes did not look for findings: checked once more, and known
    // files all the same (none new, none missing); then passed from it.
    for (const char* verdict : {"...OK", "...OK (verified "}) {
        const ProcessResult result = library.Run();
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_EQ(lines.size(), 4u) << result.out;
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_NE(lines[i].find("..."), std::string::npos) << lines[i];
            EXPECT_EQ(lines[i].substr(lines[i].find("...")).rfind(verdict, 0), 0u) << lines[i];
            if (std::string(verdict) == "...OK")
                EXPECT_EQ(lines[i].find("verified"), std::string::npos) << lines[i];
        }
        EXPECT_EQ(SummaryTail(lines), "0 missing, 0 moved, 0 new");
    }
}

// Bad budgets are usage errors; a read-only ledger says why; a report
// that would replace a file of another kind is refused.
TEST(CliLibrary, RefusedOptionsAndFiles)
{
    Library library;
    for (const char* budget : {"0m", "-5m", "90", "m", "1.5h", "2d", "abc", ""}) {
        const ProcessResult result =
            RunProcess(CliPath(), {"--ledger", library.ledger, "--budget", budget, library.Lib()});
        EXPECT_EQ(result.status, 2) << budget;
        EXPECT_EQ(result.out, "") << budget;
        EXPECT_EQ(result.err.compare(0, 26, "checkwyn-cli: bad duration"), 0) << budget << ": " << result.err;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--budget", "2h", library.Lib()}, {"--forget-missing", library.Lib()}}) {
        const ProcessResult result = RunProcess(CliPath(), args);
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_NE(result.err.find("needs --ledger"), std::string::npos) << result.err;
    }
    // A FLAC file named as the report is left as it is.
    const std::string flac = library.Lib("b.flac");
    const std::uintmax_t size = fs::file_size(fs::u8path(flac));
    const ProcessResult refused = RunProcess(CliPath(), {"--report", flac, library.Lib()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("is not a Checkwyn report"), std::string::npos) << refused.err;
    EXPECT_EQ(fs::file_size(fs::u8path(flac)), size);
    // A report of ours is replaced.
    EXPECT_EQ(library.Run().status, 0);
    EXPECT_EQ(library.Run().status, 0);
}

// A folder linked into the library (a junction or a folder symbolic link:
// part of a library on another drive) is searched like any folder, its
// files known to the ledger where they are reached; a link that leads to
// a folder searched already (a loop) is named and not followed, and no file
// is checked twice or taken as missing.
TEST(CliLibrary, FolderLinksAreFollowedOnce)
{
    Library library;
    TempFolder elsewhere(u8"别处 drive");
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096ull * 7;
    elsewhere.Write("d.flac", EncodeFlac(recipe));
    std::string why;
    CFolderLinks links;
    if (!links.Make(elsewhere.Path(), library.Lib("linked"), why) &&
        !MakeJunction(elsewhere.Path(), library.Lib("linked"), why))
        SKIP_BECAUSE("no folder link could be made here: " + why);
    const bool bLoop = links.Make(library.Lib(), library.Lib("sub/loop"), why);
    const std::string linked = fs::u8path(library.Lib("linked/d.flac")).make_preferred().u8string();
    for (const char* verdict : {"...OK", "...OK (verified "}) {
        SCOPED_TRACE(verdict);
        const ProcessResult result = library.Run({"--forget-missing"});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        std::vector<std::string> files;
        for (const std::string& line : lines)
            if (line.compare(0, 1, "[") == 0)
                files.push_back(line.substr(line.find('\t') + 1));
        ASSERT_EQ(files.size(), 4u) << result.out;
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const std::string& f) { return f.rfind(linked + verdict, 0) == 0; }),
                  1)
            << result.out;
        const std::vector<std::string> end = EndLines(lines);
        if (bLoop) {
            ASSERT_EQ(end.size(), 1u) << result.out;
            EXPECT_EQ(end[0], "not followed: " + fs::u8path(library.Lib("sub/loop")).make_preferred().u8string() +
                                  " (a link to a folder searched already)");
        } else {
            EXPECT_EQ(end.size(), 0u) << result.out;
        }
        EXPECT_EQ(SummaryTail(lines), std::string("0 missing, 0 moved, ") + (verdict[5] ? "0" : "4") + " new");
    }
}

// A file whose size and time are as the ledger knows them but that cannot
// be opened now (its permissions changed; another program holds it shut)
// is checked, and fails, instead of passing from the ledger.
TEST(CliLibrary, AFileThatCannotBeOpenedNeverPassesFromTheLedger)
{
    Library library;
    ASSERT_EQ(library.Run().status, 0);
    const std::string file = library.Lib("b.flac");
    FileStamp before;
    ASSERT_TRUE(ReadFileStamp(file, before));
#ifdef _WIN32
    // Held open without sharing: no one else may open it.
    const HANDLE held = CreateFileW(fs::u8path(file).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
    if (::geteuid() == 0)
        SKIP_BECAUSE("root opens a file whatever its permissions");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
#endif
    const ProcessResult result = library.Run();
#ifdef _WIN32
    CloseHandle(held);
#else
    ::chmod(file.c_str(), 0644);
#endif
    FileStamp after;
    ASSERT_TRUE(ReadFileStamp(file, after));
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(result.status, 1) << result.out;
    const std::vector<std::string> lines = Lines(result.out);
    std::size_t nPassed = 0, nFailedB = 0;
    for (const std::string& line : lines) {
        nPassed += line.find("...OK (verified ") != std::string::npos ? 1 : 0;
        nFailedB += line.find(file + "...") != std::string::npos && line.find("...OK") == std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(nPassed, 2u) << result.out;
    EXPECT_EQ(nFailedB, 1u) << result.out;
    // Readable again: checked, and passes.
    const ProcessResult again = library.Run();
    EXPECT_EQ(again.status, 0) << again.out;
}

#ifndef _WIN32
// A ledger whose file can be written but whose folder cannot (SQLite makes
// its journal there) is refused before any file is checked, with the
// system's reason, as an unwritable report is. Permissions do not stop
// root: the runs are made as another user then.
TEST(CliLibrary, ALedgerWhoseFolderCannotBeWrittenIsRefusedAtOnce)
{
    Library library;
    const std::string folder = library.root.Join("ledgers");
    fs::create_directories(fs::u8path(folder));
    const std::string ledger = folder + "/l.db";
    const bool bRoot = ::geteuid() == 0;
    const auto run = [&](const std::vector<std::string>& args) {
        if (!bRoot)
            return RunProcess(CliPath(), args);
        std::vector<std::string> as = {"--reuid=65534", "--regid=65534", "--clear-groups", CliPath()};
        as.insert(as.end(), args.begin(), args.end());
        return RunProcess("/usr/bin/setpriv", as);
    };
    if (bRoot) {
        ASSERT_EQ(::chmod(library.root.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }
    const ProcessResult first = run({"--ledger", ledger, library.Lib()});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_TRUE(WriteAccessProblem(ledger).empty() || bRoot);
    fs::remove(fs::u8path(library.Lib("a.flac"))); // a change the ledger would have to keep
    const ProcessResult result = run({"--ledger", ledger, library.Lib()});
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "files were checked";
    const std::string start = "checkwyn-cli: ledger " + ledger + ": cannot be written: " + folder + ": ";
    EXPECT_EQ(result.err.compare(0, start.size(), start), 0) << result.err;
}

// The console program on Linux lists a folder's files in the order Windows
// lists them (capitals and small letters alike), and names a moved file's
// new place in full, as its old one, even when given a relative folder.
TEST(CliLibrary, FilesInWindowsOrderAndMovesInFull)
{
    TempFolder root("order");
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    const std::vector<std::string> names = {"b.flac", "A.flac", "c.flac", "_x.flac", "B2.flac", u8"é.flac", "a1.flac"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        recipe.totalSamples = 4096ull * (2 + i);
        root.Write("lib/" + names[i], EncodeFlac(recipe));
    }
    // NTFS's order: by UTF-16 units, small ASCII letters as capitals.
    const std::vector<std::string> expected = {"A.flac", "a1.flac", "b.flac",  "B2.flac",
                                               "c.flac", "_x.flac", u8"é.flac"};
    const std::string ledger = root.Join("l.db");
    const ProcessResult result =
        RunProcess("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" --jobs 3 --ledger l.db lib", root.Path(), CliPath()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), names.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].substr(lines[i].find('\t') + 1, 4 + expected[i].size()), "lib/" + expected[i]) << i;

    fs::create_directories(fs::u8path(root.Join("lib/sub")));
    fs::rename(fs::u8path(root.Join("lib/c.flac")), fs::u8path(root.Join("lib/sub/c.flac")));
    const ProcessResult moved =
        RunProcess("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" --ledger l.db lib", root.Path(), CliPath()});
    EXPECT_EQ(moved.status, 0) << moved.err;
    const std::vector<std::string> end = EndLines(Lines(moved.out));
    ASSERT_EQ(end.size(), 1u) << moved.out;
    EXPECT_EQ(end[0], "moved: " + root.Join("lib/c.flac") + " -> " + root.Join("lib/sub/c.flac"));
}
#endif
