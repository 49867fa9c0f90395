#include <gtest/gtest.h>

#include "tests/sonorell/jobs/job_fakes.h"
#include "sonorell/jobs/script_blocks.h"

namespace sonorell {
namespace {

using namespace testing;

TEST(VersionTests, EachVersionMatchesItsTests) {
    const struct {
        const char* name;
        VersionRecord v;
        bool w95, w98, me, nt4, w2k, xp;
    } cases[] = {
        {"95", kWin95, true, false, false, false, false, false},
        {"98", kWin98, false, true, false, false, false, false},
        {"ME", kWinME, false, true, true, false, false, false},
        {"NT4", kNT4, false, false, false, true, false, false},
        {"NT4 SP", Version(2, 4, 1), false, true, false, true, false, false},  // 4.x above 0 on any platform
        {"2000", kWin2000, false, false, false, false, true, false},
        {"XP", kWinXP, false, false, false, false, false, true},
        {"XP64", kWinXP64, false, false, false, false, false, false},
        {"7", kWin7, false, false, false, false, false, false},
        {"failed", VersionRecord{false, 2, 5, 1}, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWin95(c.v), c.w95);
        EXPECT_EQ(IsWin98OrLater(c.v), c.w98);
        EXPECT_EQ(IsWinME(c.v), c.me);
        EXPECT_EQ(IsWinNT4(c.v), c.nt4);
        EXPECT_EQ(IsWin2000(c.v), c.w2k);
        EXPECT_EQ(IsWinXP(c.v), c.xp);
    }
}

TEST(ScriptBlocks, HeadForPlainRootAndNetworkFolders) {
    using L = std::vector<std::wstring>;
    const std::wstring off = L"setlocal DisableDelayedExpansion";
    EXPECT_EQ(HeadOf({L"C:\\tools", kWinXP, {}}), (L{L"@echo off", off, L"C:", L"cd \"C:\\tools\""}));
    EXPECT_EQ(HeadOf({L"C:\\", kWinXP, {}}), (L{L"@echo off", off, L"C:", L"cd \"C:\\\""}));
    // cmd takes no network path as its current folder; pushd lends it a drive.
    EXPECT_EQ(HeadOf({L"\\\\srv\\share", kWinXP, {}}), (L{L"@echo off", off, L"pushd \"\\\\srv\\share\""}));
    EXPECT_EQ(HeadOf({L"\\\\srv\\share", kWin98, {}}), (L{L"@echo off", L"\\\\", L"cd \"\\\\srv\\share\""}));
    EXPECT_EQ(HeadOf({L"C:\\50%off", kWinXP, {}})[3], L"cd \"C:\\50%%off\"");
}

TEST(ScriptBlocks, ClosingPauseByVersionAndToolsByTheirFullPaths) {
    const std::wstring pause = L"echo.\r\npause";
    const struct {
        const char* name;
        VersionRecord v;
        std::wstring closing;
    } cases[] = {
        {"95", kWin95, L""},       {"98", kWin98, L""},   {"ME", kWinME, L""},       {"NT4", kNT4, pause},
        {"2000", kWin2000, pause}, {"XP", kWinXP, pause}, {"XP64", kWinXP64, pause}, {"Vista", kVista, pause},
        {"7", kWin7, pause},       {"10", kWin10, pause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClosingPause(c.v), c.closing);
        JobEnvironment env{L"C:\\tools", c.v, {}};
        EXPECT_EQ(ClosingPause(env), c.closing);
        // A program that waits for its script gets no pause at its end.
        env.pauseAtEnd = false;
        EXPECT_EQ(ClosingPause(env), L"");
    }
    // A tool by its full path, quoted: inside the quotes only % is doubled;
    // a drive root keeps its one backslash; before the conversion the
    // folder's short name.
    FakeScriptHost host;
    ScriptValues values(host);
    EXPECT_EQ(Tool({L"C:\\R&B %x%", kWinXP, {}}, L"flac.exe", values), L"\"C:\\R&B %%x%%\\flac.exe\"");
    EXPECT_EQ(Tool({L"C:\\", kWinXP, {}}, L"Tag.exe", values), L"\"C:\\Tag.exe\"");
    JobEnvironment shortened{L"C:\\Jos\x00E9", kWinXP, {}};
    shortened.programFolderShort = L"C:\\JOSE~1";
    EXPECT_EQ(ToolBeforeConversion(shortened, L"win2dos.exe", values), L"\"C:\\JOSE~1\\win2dos.exe\"");
    EXPECT_EQ(SeparatorLine(), L"echo " + std::wstring(79, L'-'));
}

}  // namespace
}  // namespace sonorell
