// An archive's month with one ledger, run after run as a scheduled task
// runs them, with the options parsed as the command line gives them: a
// library in nested folders with Chinese, accented, emoji and "&" names,
// part of it behind a folder link, a sub-folder whose drive is not mounted
// one night, two files moved on a night whose budget reaches only one of
// them, and a strict run with a report. No row that should stay is lost,
// and nothing false is reported.
#include "checkwyn/core/options.h"
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/run_records.h"
#include "checkwyn/run/run_collection.h"
#include "checkwyn/run/verify_run.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "tests/checkwyn/fixtures/tree_links.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

JsonValue ReadJson(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue doc;
    std::string error;
    EXPECT_TRUE(ParseJson(text, doc, error)) << path << ": " << error;
    return doc;
}

struct Night {
    std::vector<std::string> lines; // the console's lines
    JsonValue report;
    RunTotals totals;
};

class CArchive {
public:
    CArchive() : m_root(u8"档案 month")
    {
        FlacRecipe recipe;
        recipe.sampleRate = 8000;
        int blocks = 2;
        const auto write = [&](const std::string& name, bool bSigned, bool bTrailing) {
            recipe.totalSamples = 4096ull * unsigned(blocks++);
            FlacImage image = EncodeFlac(recipe);
            if (!bSigned)
                ZeroMd5(image);
            if (bTrailing)
                AppendBytes(image, 7, 0x20);
            m_root.Write(name, image);
        };
        write(u8"lib/古典 & Co/Café 1.flac", true, false);
        write(u8"lib/古典 & Co/🎵 2.flac", false, false);
        write("lib/rock/a & b.flac", true, true); // a finding: fails only a strict run
        write("lib/rock/unsigned.flac", false, false);
        write(u8"lib/mount/ü 1.flac", true, false);
        write(u8"lib/mount/ü 2.flac", false, false);
        write("elsewhere/linked 1.flac", false, false);
        std::string why;
        m_bLinked = m_links.Make(m_root.Join("elsewhere"), m_root.Join("lib/linked"), why) ||
                    MakeJunction(m_root.Join("elsewhere"), m_root.Join("lib/linked"), why);
        if (!m_bLinked)
            std::printf("no folder link here (%s): the month runs without one\n", why.c_str());
    }

    std::string Lib(const std::string& name = std::string()) const
    {
        return name.empty() ? m_root.Join("lib") : m_root.Join("lib/" + name);
    }
    std::size_t Files() const { return m_bLinked ? 7 : 6; }
    void Move(const std::string& from, const std::string& to) const
    {
        fs::create_directories(fs::u8path(m_root.Join(to)).parent_path());
        fs::rename(fs::u8path(m_root.Join(from)), fs::u8path(m_root.Join(to)));
    }

    // One night: the options as a command line gives them; the worker
    // sleeps past a budget of one second after `sleepAfter` decoded files.
    Night Run(const std::vector<std::string>& extra, int sleepAfter = 0)
    {
        std::vector<std::string> args = {
            "--jobs", "1", "--ledger", m_root.Join("l.db"), "--report", m_root.Join("r.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(Lib());
        const CheckwynOptions options = ParseOptions(args);
        EXPECT_EQ(options.action, CheckwynOptions::Action::Verify) << options.error;
        CRunRecords records(RecordOptionsOf(options));
        std::string error;
        EXPECT_TRUE(records.Open(error)) << error;
        CRecordingView view;
        view.bWholeLines = true;
        bool bSlept = false;
        view.hook = [&](const ViewEvent& e) {
            if (e.kind != ViewEvent::Log || bSlept || sleepAfter == 0)
                return;
            int decoded = 0;
            for (std::size_t at = e.text.find("...OK"); at != std::string::npos; at = e.text.find("...OK", at + 1))
                decoded += e.text.compare(at, 15, "...OK (verified") != 0 ? 1 : 0;
            if (decoded >= sleepAfter) {
                bSlept = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            }
        };
        CVerifyRun run(view, options.jobs);
        run.SetRecords(&records);
        run.SetStrict(options.bStrict);
        std::vector<std::string> complaints;
        EXPECT_TRUE(CollectCommandLine(PlatformFileSystem(), options.paths, run, complaints));
        EXPECT_TRUE(complaints.empty());
        EXPECT_TRUE(run.StartRun());
        run.WaitForEnd();
        EXPECT_TRUE(view.Totals().recordsTrouble.empty()) << view.Totals().recordsTrouble;
        return {LogLines(view.Log()), ReadJson(m_root.Join("r.json")), view.Totals()};
    }

    // The ledger's rows: path and audio MD5.
    std::map<std::string, std::string> Rows() const
    {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(m_root.Join("l.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT path, audio_md5 FROM checks", -1, &query, nullptr), SQLITE_OK);
        while (sqlite3_step(query) == SQLITE_ROW) {
            const unsigned char* md5 = sqlite3_column_text(query, 1);
            rows[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
                md5 ? reinterpret_cast<const char*>(md5) : "";
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return rows;
    }

    TempFolder m_root;
    CFolderLinks m_links; // gone before the folder
    bool m_bLinked = false;
};

std::vector<std::string> EndLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> end;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].compare(0, 1, "[") != 0)
            end.push_back(lines[i]);
    return end;
}

std::size_t CountWith(const std::vector<std::string>& lines, const std::string& part)
{
    std::size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

std::string Tail(const std::vector<std::string>& lines)
{
    const std::size_t at = lines.back().find("; 0 missing");
    const std::size_t from = at == std::string::npos ? lines.back().find("; ") : at;
    return from == std::string::npos ? std::string() : lines.back().substr(from + 2);
}

} // namespace

TEST(ArchiveMonth, OneLedgerKeepsEveryRowAndReportsNothingFalse)
{
    CArchive archive;
    const std::size_t n = archive.Files();

    // Night 1: everything is checked and known.
    Night night = archive.Run({});
    EXPECT_EQ(CountWith(night.lines, "...OK"), n);
    EXPECT_EQ(Tail(night.lines), "0 missing, 0 moved, " + std::to_string(n) + " new");
    const std::map<std::string, std::string> known = archive.Rows();
    ASSERT_EQ(known.size(), n);
    for (const auto& [path, md5] : known)
        EXPECT_EQ(md5.size(), 32u) << path; // also for the files without a signature

    // Night 2: the drive of lib/mount is not mounted (its folder is there,
    // empty), and missing files are to be forgotten: nothing is.
    const std::string away = archive.m_root.Join("away");
    archive.Move("lib/mount", "away/mount");
    fs::create_directories(fs::u8path(archive.Lib("mount")));
    night = archive.Run({"--forget-missing"});
    EXPECT_EQ(night.totals.nEmptied, 1u);
    EXPECT_EQ(night.totals.nMissing, 0u);
    EXPECT_EQ(CountWith(night.lines, "...OK (verified "), n - 2);
    EXPECT_EQ(EndLines(night.lines),
              std::vector<std::string>{"empty: " + archive.Lib("mount") +
                                       " (the ledger knows 2 files there; a drive not mounted? They are kept, not "
                                       "taken as missing)"});
    EXPECT_EQ(night.report["missing"].items.size(), 0u);
    EXPECT_EQ(night.report["forgotten"].items.size(), 0u);
    ASSERT_EQ(night.report["empty"].items.size(), 1u);
    EXPECT_EQ(night.report["empty"].items[0]["known"].number, 2);
    EXPECT_EQ(archive.Rows(), known);

    // Night 3: mounted again; everything passes from the ledger.
    fs::remove(fs::u8path(archive.Lib("mount")));
    archive.Move("away/mount", "lib/mount");
    night = archive.Run({"--forget-missing"});
    EXPECT_EQ(CountWith(night.lines, "...OK (verified "), n);
    EXPECT_EQ(Tail(night.lines), "0 missing, 0 moved, 0 new");
    EXPECT_EQ(archive.Rows(), known);

    // Night 4: two files moved to other folders; the budget reaches one.
    // The other is named as moved by its size and name, and its row (its
    // only guard, the audio MD5, kept for a file without a signature) stays.
    archive.Move(u8"lib/古典 & Co/🎵 2.flac", u8"lib/新/🎵 2.flac");
    archive.Move("lib/rock/unsigned.flac", "lib/new/unsigned.flac");
    night = archive.Run({"--forget-missing", "--budget", "1s"}, 1);
    const std::vector<std::string> end = EndLines(night.lines);
    ASSERT_EQ(end.size(), 2u) << night.lines.back();
    EXPECT_EQ(CountWith(end, "moved: "), 2u);
    EXPECT_EQ(CountWith(end, " (same size and name; its check is still due)"), 1u);
    EXPECT_EQ(night.report["forgotten"].items.size(), 0u);
    EXPECT_EQ(night.report["missing"].items.size(), 0u);
    EXPECT_EQ(night.report["new"].items.size(), 0u);
    EXPECT_EQ(night.report["still_due"].number, 1);
    EXPECT_EQ(night.report["never_checked"].number, 0);
    EXPECT_EQ(night.report["skipped"].number, double(n - 1));
    EXPECT_EQ(night.totals.nMissing, 0u);
    std::string pendingFrom;
    for (const JsonValue& move : night.report["moved"].items)
        if (!move["checked"].boolean)
            pendingFrom = move["from"].text;
    ASSERT_FALSE(pendingFrom.empty());
    std::map<std::string, std::string> rows = archive.Rows();
    EXPECT_EQ(rows.size(), n);
    ASSERT_EQ(rows.count(pendingFrom), 1u) << pendingFrom;
    EXPECT_EQ(rows[pendingFrom], known.at(pendingFrom));

    // Night 5: strict, no budget. The moved file is checked, found with its
    // audio, and known at its new place only; the file with a finding fails
    // in the log and in the report alike.
    night = archive.Run({"--forget-missing", "--strict"});
    EXPECT_EQ(night.totals.nErrors, 1);
    EXPECT_EQ(night.report["errors"].number, 1);
    EXPECT_TRUE(night.report["strict"].boolean);
    int nNotOk = 0;
    for (const JsonValue& f : night.report["files"].items)
        nNotOk += f["ok"].boolean ? 0 : 1;
    EXPECT_EQ(nNotOk, 1);
    ASSERT_EQ(night.report["moved"].items.size(), 1u);
    EXPECT_EQ(night.report["moved"].items[0]["from"].text, pendingFrom);
    EXPECT_TRUE(night.report["moved"].items[0]["checked"].boolean);
    EXPECT_EQ(night.report["missing"].items.size(), 0u);
    EXPECT_EQ(night.report["forgotten"].items.size(), 0u);
    EXPECT_EQ(night.report["new"].items.size(), 0u);
    rows = archive.Rows();
    EXPECT_EQ(rows.size(), n);
    EXPECT_EQ(rows.count(pendingFrom), 0u);
    // Every file's audio MD5 is the one its first check took.
    std::multiset<std::string> before, after;
    for (const auto& row : known)
        before.insert(row.second);
    for (const auto& row : rows)
        after.insert(row.second);
    EXPECT_EQ(after, before);
}
