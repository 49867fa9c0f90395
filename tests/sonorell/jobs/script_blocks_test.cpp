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

TEST(ScriptBlocks, PathLinesAndClosingPauseByVersion) {
    const std::wstring q = L"path=%path%;\"C:\\tools\"";
    const std::wstring b = L"path=%path%;C:\\tools";
    const std::wstring n = L"set \"PATH=%PATH:\"=%;C:\\tools\"";
    const std::wstring pause = L"echo.\r\npause";
    const struct {
        const char* name;
        VersionRecord v;
        std::vector<std::wstring> path;
        std::wstring closing;
    } cases[] = {
        {"95", kWin95, {q}, L""},       {"98", kWin98, {q}, L""},       {"ME", kWinME, {q, q}, L""},
        {"NT4", kNT4, {b}, pause},      {"2000", kWin2000, {n}, pause}, {"XP", kWinXP, {n}, pause},
        {"XP64", kWinXP64, {n}, pause}, {"Vista", kVista, {n}, pause},  {"7", kWin7, {n}, pause},
        {"10", kWin10, {n}, pause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathLinesOf({L"C:\\tools", c.v, {}}), c.path);
        EXPECT_EQ(ClosingPause(c.v), c.closing);
    }
    // Outside quotes (NT 4) the folder is escaped for the command
    // interpreter; inside the quoted assignment only its % are doubled.
    EXPECT_EQ(PathLinesOf({L"C:\\R&B %x%", kNT4, {}}), std::vector<std::wstring>{L"path=%path%;C:\\R^&B %%x%%"});
    EXPECT_EQ(PathLinesOf({L"C:\\R&B %x%", kWinXP, {}}),
              std::vector<std::wstring>{L"set \"PATH=%PATH:\"=%;C:\\R&B %%x%%\""});
    EXPECT_EQ(SeparatorLine(), L"echo " + std::wstring(79, L'-'));
}

}  // namespace
}  // namespace sonorell
