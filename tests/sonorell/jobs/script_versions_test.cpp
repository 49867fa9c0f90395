// Every job's script across Windows versions: the six versions the tests
// know keep their scripts byte for byte, and every NT version after XP gets
// exactly XP's (its search path and its pause at the end).
#include <gtest/gtest.h>

#include <map>

#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/script_scenarios.h"

namespace sonorell {
namespace {

using namespace testing;

// Each row holds one expected script, keyed by version name and scenario name. A version's rows
// must appear in the same order as ScriptsOfEveryJob returns its scenarios.
struct KnownScript {
    const char* version;
    const char* scenario;
    const wchar_t* text;
};

const KnownScript kKnownScripts[] = {
#include "tests/sonorell/jobs/known_version_scripts.inc"
};

// These keys are the version names used in the rows of known_version_scripts.inc.
const std::map<std::string, VersionRecord> kKnownVersions = {
    {"95", kWin95}, {"98", kWin98}, {"ME", kWinME}, {"NT4", kNT4}, {"2000", kWin2000}, {"XP", kWinXP},
};

TEST(ScriptsByVersion, TheSixKnownVersionsKeepTheirScriptsByteForByte) {
    std::map<std::string, std::vector<std::pair<std::string, std::wstring>>> actual;
    for (const auto& [name, version] : kKnownVersions) actual[name] = ScriptsOfEveryJob(version);
    // This counts, per version, the rows matched so far, which gives the index of the scenario the
    // next row must match. For example, the third "98" row is compared with scripts[2] of 98.
    std::map<std::string, std::size_t> next;
    for (const KnownScript& known : kKnownScripts) {
        SCOPED_TRACE(std::string(known.version) + " " + known.scenario);
        const auto& scripts = actual.at(known.version);
        const std::size_t i = next[known.version]++;
        ASSERT_LT(i, scripts.size());
        EXPECT_EQ(scripts[i].first, known.scenario);
        EXPECT_EQ(scripts[i].second, known.text);
    }
    // Every scenario of every version must have had a row, so a scenario added without its
    // expected text fails here.
    for (const auto& [name, scripts] : actual) EXPECT_EQ(next[name], scripts.size()) << name;
}

TEST(ScriptsByVersion, NTVersionsAfterXPGetXPsScriptsInEveryJobAndMode) {
    const auto xp = ScriptsOfEveryJob(kWinXP);
    const struct {
        const char* name;
        VersionRecord v;
    } newer[] = {
        {"XP x64 / 2003 (5.2)", kWinXP64},
        {"Vista (6.0)", kVista},
        {"7 (6.1)", kWin7},
        {"8 (6.2)", kWin8},
        {"8.1 (6.3)", kWin81},
        {"10 and 11 (10.0)", kWin10},
    };
    for (const auto& c : newer) {
        SCOPED_TRACE(c.name);
        const auto scripts = ScriptsOfEveryJob(c.v);
        ASSERT_EQ(scripts.size(), xp.size());
        for (std::size_t i = 0; i < xp.size(); ++i) {
            SCOPED_TRACE(xp[i].first);
            // Two empty texts would compare equal, so XP must actually have written each script.
            EXPECT_FALSE(xp[i].second.empty());
            EXPECT_EQ(scripts[i].second, xp[i].second);
        }
    }
}

TEST(ScriptsByVersion, NewerNTScriptsFindTheToolsAndWaitAtTheEnd) {
    // What XP's lines mean, spelled out once for a newer version.
    const auto scripts = ScriptsOfEveryJob(kWin10);
    std::map<std::string, std::vector<std::wstring>> lines;
    for (const auto& [name, text] : scripts) lines[name] = ScriptLines(text);
    // For these four scenarios, the second line turns off delayed expansion and the third line
    // calls win2dos by its full path, with the folder's % doubled.
    for (const char* name : {"encode single-call", "encode album gain", "encode cue sheet", "fingerprint"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lines[name].at(1), L"setlocal DisableDelayedExpansion");
        EXPECT_EQ(lines[name].at(2).rfind(L"\"C:\\prog 100%%\\win2dos.exe\" ", 0), 0u);
    }
    // For the seven scenarios listed, the script's last line is the closing pause.
    for (const char* name :
         {"encode per-file", "encode single-call", "encode album gain", "encode cue sheet", "decode", "test", "help"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lines[name].back(), L"pause");
    }
}

TEST(ScriptsByVersion, OtherRecordsStillGetNoPause) {
    const struct {
        const char* name;
        VersionRecord v;
    } cases[] = {
        {"failed call", VersionRecord{false, 2, 10, 0}},
        {"95 family 3.x", Version(1, 3, 10)},
        {"unknown platform", Version(3, 10, 0)},
        {"NT 3.51", Version(2, 3, 51)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // None of these records counts as an NT version after XP, and each gets an empty closing
        // pause.
        EXPECT_FALSE(IsWinNTAfterXP(c.v));
        EXPECT_EQ(ClosingPause(c.v), L"");
    }
    // The newer records all classify as after XP, and none of the six known versions does.
    for (const VersionRecord& v : {kWinXP64, kVista, kWin7, kWin8, kWin10}) EXPECT_TRUE(IsWinNTAfterXP(v));
    for (const VersionRecord& v : {kWin95, kWin98, kWinME, kNT4, kWin2000, kWinXP}) EXPECT_FALSE(IsWinNTAfterXP(v));
}

}  // namespace
}  // namespace sonorell
