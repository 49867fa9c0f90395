// The dialog hosted in this process on a thread of its own, driven with the
// same messages as the program: drops (an HDROP built here is only valid
// in the process that made it, so drops are tested in-process), the places
// of the controls in dialog units, and a run over thousands of files.
#include "checkwyn/window/checkwyn_app_win32.h"
#include "checkwyn/window/checkwyn_dlg_win32.h"
#include "checkwyn/core/collection.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "tests/checkwyn/window/hosted_dialog_win32.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

namespace {

FlacImage SmallFile(std::uint64_t samples = 4096 * 6, unsigned blockSize = 4096)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.blockSize = blockSize;
    recipe.totalSamples = samples;
    return EncodeFlac(recipe);
}

std::wstring W(const std::string& utf8)
{
    return common::Utf8ToWide(utf8);
}

std::wstring Header(int n, std::size_t count, const std::string& path)
{
    return L"[" + std::to_wstring(n) + L"/" + std::to_wstring(count) + L"]\t" + W(path) + L"...";
}

std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> paths;
    ScanFolder(PlatformFileSystem(), folder, [&](const std::string& p, const FileStamp&) { paths.push_back(p); });
    return paths;
}

TEST(HostedWindow, ControlsStandWhereTheResourcePutsThem)
{
    CHostedCheckwyn checkwyn(L"--jobs 1");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    struct Place {
        int id;
        RECT units; // x, y, width, height in dialog units
    };
    const Place places[] = {
        {IDOK, {287, 229, 50, 13}}, {IDCANCEL, {343, 229, 50, 13}}, {1004, {7, 7, 329, 13}},
        {1005, {343, 7, 50, 13}},   {1006, {7, 27, 386, 196}},      {1007, {7, 229, 273, 13}},
    };
    for (const Place& p : places) {
        // The dialog manager converts the place and the size each on its own.
        RECT expected = p.units;
        MapDialogRect(hDlg, &expected);
        expected.right += expected.left;
        expected.bottom += expected.top;
        const RECT got = ItemRect(hDlg, p.id);
        EXPECT_TRUE(EqualRect(&expected, &got))
            << p.id << ": " << expected.left << "," << expected.top << "," << expected.right << "," << expected.bottom
            << " vs " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
    RECT client0 = {0, 0, 400, 249};
    MapDialogRect(hDlg, &client0);
    RECT client;
    GetClientRect(hDlg, &client);
    EXPECT_TRUE(EqualRect(&client0, &client));
}

TEST(HostedWindow, DropWhileIdleReplacesTheListAndStartsRun)
{
    TempFolder root("drop");
    const FlacImage good = SmallFile();
    FlacImage bad = good;
    FlipFrameCrc16(bad, 2);
    root.Write("album/a.flac", good);
    root.Write("album/b.Flac", bad);
    root.Write(u8"album/.hidden/c.flac", good);
    root.Write(u8"album/sub/歌 🎵.fla", good);
    root.Write("album/cover.jpg", good.bytes);
    const std::string other = root.Write("other/x.flac", good);
    root.Write("empty/readme.txt", good.bytes);

    CHostedCheckwyn checkwyn(L"\"" + W(other) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    EXPECT_EQ(ItemText(hDlg, 1006), Header(1, 1, other) + L"OK\r\n1 files, 0 errors");

    // A folder, one file twice and a file of another kind: the list is
    // replaced, the file named twice is checked once.
    PostDrop(hDlg, {W(root.Join("album")), W(other), W(other), W(root.Join("album/cover.jpg"))});
    std::vector<std::string> all = FilesUnder(root.Join("album"));
    ASSERT_EQ(all.size(), 3u) << "the dot folder is skipped";
    all.push_back(other);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg) && ItemText(hDlg, 1006).find(L"[1/4]") == 0; }));
    std::wstring expected;
    std::wstring failed;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool isBad = all[i].find("b.Flac") != std::string::npos;
        expected +=
            Header(int(i + 1), all.size(), all[i]) + (isBad ? L"ERROR_FRAME_CRC_MISMATCH @ 0m 1s" : L"OK") + L"\r\n";
        if (isBad)
            failed = std::to_wstring(i + 1);
    }
    expected += L"4 files, 1 errors [" + failed + L"]";
    EXPECT_EQ(ItemText(hDlg, 1006), expected);
    EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");

    // A drop that finds nothing starts no run and leaves the log as it was.
    PostDrop(hDlg, {W(root.Join("empty")), W(root.Join("missing.flac")), W(root.Join("album/cover.jpg"))});
    Sleep(500);
    EXPECT_EQ(ItemText(hDlg, 1006), expected);
    EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");
}

TEST(HostedWindow, FilesDroppedDuringRunJoinIt)
{
    TempFolder root("dropwhile");
    // Long enough that the pause click lands inside the run (see LongFile
    // of the window tests).
    const FlacImage longFile = SmallFile(1024 * 6000, 1024);
    for (int i = 1; i <= 3; ++i)
        root.Write("long/" + std::to_string(i) + ".flac", longFile);
    const std::string late = root.Write("late/late.flac", SmallFile());
    const std::vector<std::string> paths = FilesUnder(root.Join("long"));

    CHostedCheckwyn checkwyn(L"--jobs 1");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    const std::wstring folder = W(root.Join("long"));
    SendMessageW(GetDlgItem(hDlg, 1004), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    Click(hDlg, IDOK); // start
    Click(hDlg, IDOK); // pause inside the first file
    ASSERT_EQ(ButtonTexts(hDlg), L"Continue|Cancel");

    PostDrop(hDlg, {W(root.Join("late")), W(late)});
    ASSERT_TRUE(WaitUntil([&] { return ProgressPos(hDlg) > 0; }));
    Sleep(300);
    EXPECT_EQ(ButtonTexts(hDlg), L"Continue|Cancel") << "the drop starts no second run";
    EXPECT_EQ(WindowsOfProcess(GetCurrentProcessId(), L"#32770").size(), 1u);
    Click(hDlg, IDOK); // continue
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }, 60000));

    // Headers written before the drop landed count 3 files, the later ones
    // count the dropped file too (a folder and the file in it: one file),
    // which the same run checks. Where the drop lands depends on the
    // machine's speed (the pause may take effect before or inside the first
    // file), so every split point is allowed; the dropped file's own header
    // always counts 4.
    const std::string names[] = {paths[0], paths[1], paths[2], late};
    const std::wstring log = ItemText(hDlg, 1006);
    bool matched = false;
    for (int before = 0; before <= 3 && !matched; ++before) {
        std::wstring expected;
        for (int i = 1; i <= 4; ++i)
            expected += Header(i, i <= before ? 3 : 4, names[i - 1]) + L"OK\r\n";
        expected += L"4 files, 0 errors";
        matched = log == expected;
    }
    EXPECT_TRUE(matched) << L"log:\n" << log;
}

// Files dropped during a run that holds them already (the folder the run
// checks, and one of its files) are not checked again: each file is
// checked once, and the summary counts it once.
TEST(HostedWindow, FilesDroppedAgainDuringTheirRunAreCheckedOnce)
{
    TempFolder root("dropagain");
    const FlacImage longFile = SmallFile(1024 * 6000, 1024);
    for (int i = 1; i <= 3; ++i)
        root.Write("long/" + std::to_string(i) + ".flac", longFile);
    const std::vector<std::string> paths = FilesUnder(root.Join("long"));
    const std::string late = root.Write("late.flac", SmallFile());

    CHostedCheckwyn checkwyn(L"--jobs 1");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    const std::wstring folder = W(root.Join("long"));
    SendMessageW(GetDlgItem(hDlg, 1004), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    Click(hDlg, IDOK); // start
    Click(hDlg, IDOK); // pause inside the first file
    ASSERT_EQ(ButtonTexts(hDlg), L"Continue|Cancel");
    // The same folder, a file of it named otherwise, and one file more.
    std::string upper = paths[2];
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    PostDrop(hDlg, {folder, W(upper), W(late)});
    SendMessageW(hDlg, WM_NULL, 0, 0); // the drop is handled
    Click(hDlg, IDOK);                 // continue
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }, 60000));
    const std::wstring log = ItemText(hDlg, 1006);
    EXPECT_EQ(std::count(log.begin(), log.end(), L'\t'), 4) << common::WideToUtf8(log);
    for (const std::string& path : paths) {
        const std::size_t first = log.find(W(path) + L"...OK");
        EXPECT_NE(first, std::wstring::npos) << path;
        EXPECT_EQ(log.find(W(path) + L"...", first + 1), std::wstring::npos) << path;
    }
    EXPECT_NE(log.find(W(late) + L"...OK"), std::wstring::npos);
    EXPECT_EQ(log.substr(log.rfind(L"\r\n") + 2), L"4 files, 0 errors") << common::WideToUtf8(log);
}

// While a run looks its list up in the ledger (a large library's first
// seconds; here a ledger another program holds locked), a drop is taken at
// once: the window keeps answering, and the dropped file joins the run.
TEST(HostedWindow, ADropWhileTheLedgerIsLookedUpKeepsTheWindowAnswering)
{
    TempFolder root("droplookup");
    const std::vector<std::string> paths = {root.Write("lib/1.flac", SmallFile()),
                                            root.Write("lib/2.flac", SmallFile())};
    const std::string late = root.Write("late.flac", SmallFile());
    const std::string ledger = root.Join("l.db");

    CHostedCheckwyn checkwyn(L"--jobs 1 --ledger \"" + W(ledger) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ledger.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    PostDrop(hDlg, {W(root.Join("lib"))});
    ASSERT_TRUE(WaitUntil([&] { return ButtonTexts(hDlg) == L"Pause|Cancel"; }));
    Sleep(300); // the run is in its look-up, waiting for the ledger
    PostDrop(hDlg, {W(late)});
    DWORD_PTR ignored = 0;
    const LRESULT answered = SendMessageTimeoutW(hDlg, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_NE(answered, 0) << "the window did not answer while the ledger was looked up";
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }, 60000));
    const std::wstring log = ItemText(hDlg, 1006);
    EXPECT_EQ(log.find(Header(3, 3, late) + L"OK\r\n"), log.rfind(L"[3/3]")) << common::WideToUtf8(log);
    EXPECT_NE(log.find(L"3 files, 0 errors"), std::wstring::npos) << common::WideToUtf8(log);
}

// Start after a run that the command line or a drop started (the folder
// box is empty) checks the same again; with nothing chosen yet, the log
// says what to do.
TEST(HostedWindow, StartWithoutAFolderChecksTheLastSelectionAgain)
{
    TempFolder root("startagain");
    root.Write("lib/1.flac", SmallFile());
    {
        CHostedCheckwyn checkwyn(L"--jobs 1");
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        Click(hDlg, IDOK);
        EXPECT_EQ(ItemText(hDlg, 1006), common::Text(common::TextId::kCheckwynNothingToStart));
        EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");
    }
    for (const bool bDrop : {false, true}) {
        SCOPED_TRACE(bDrop ? "a drop" : "the command line");
        CHostedCheckwyn checkwyn(bDrop ? L"--jobs 1" : L"--jobs 1 \"" + W(root.Join("lib")) + L"\"");
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        if (bDrop)
            PostDrop(hDlg, {W(root.Join("lib"))});
        // The command line's round leaves a second file for the drop's.
        const std::wstring before = bDrop ? L"2 files" : L"1 files";
        ASSERT_TRUE(
            WaitUntil([&] { return RunFinished(hDlg) && ItemText(hDlg, 1006).find(before) != std::wstring::npos; }));
        // A file more since: Start checks the folder as it is now.
        const std::string added = root.Write(bDrop ? "lib/3.flac" : "lib/2.flac", SmallFile());
        Click(hDlg, IDOK);
        ASSERT_TRUE(WaitUntil([&] {
            return RunFinished(hDlg) &&
                   ItemText(hDlg, 1006).find(bDrop ? L"3 files" : L"2 files") != std::wstring::npos;
        }));
        EXPECT_NE(ItemText(hDlg, 1006).find(W(added) + L"...OK"), std::wstring::npos);
    }
}

// Several thousand small files in one run: every line in place, the summary
// right, the box holding the whole log.
TEST(HostedWindow, RunOverThousandsOfFiles)
{
    constexpr int kFiles = 3000;
    constexpr int kBadEvery = 1000;
    TempFolder root("many");
    const FlacImage good = SmallFile(256, 256);
    FlacImage bad = good;
    FlipMd5(bad);
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%02d/f%05d.flac", i / 100, i);
        root.Write(name, (i % kBadEvery == kBadEvery - 1) ? bad : good);
    }
    const std::vector<std::string> paths = FilesUnder(root.Path());
    ASSERT_EQ(paths.size(), std::size_t(kFiles));

    CHostedCheckwyn checkwyn(L"\"" + W(root.Path()) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }, 90000));
    const ULONGLONG ms = GetTickCount64() - start;

    std::wstring expected;
    std::wstring failed;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool isBad = paths[i].find("f00999") != std::string::npos ||
                           paths[i].find("f01999") != std::string::npos || paths[i].find("f02999") != std::string::npos;
        expected += Header(int(i + 1), paths.size(), paths[i]) + (isBad ? L"ERROR_MD5_CHECK" : L"OK") + L"\r\n";
        if (isBad)
            failed += (failed.empty() ? L"" : L",") + std::to_wstring(i + 1);
    }
    expected += std::to_wstring(kFiles) + L" files, 3 errors [" + failed + L"]";
    const std::wstring log = ItemText(hDlg, 1006);
    EXPECT_EQ(log.size(), expected.size());
    EXPECT_TRUE(log == expected) << "first difference at "
                                 << std::mismatch(log.begin(), log.end(), expected.begin(), expected.end()).first -
                                        log.begin();
    EXPECT_EQ(SendMessageW(GetDlgItem(hDlg, 1006), EM_GETLINECOUNT, 0, 0), kFiles + 1);
    EXPECT_EQ(ProgressPos(hDlg), 0);
    std::printf("%d files checked in the window in %llu ms\n", kFiles, ms);
}

// Refuses the creation of this thread's first window captioned "Checkwyn"
// (the dialog), the way Windows itself can refuse it; the message box that
// follows is let through.
std::atomic<bool> g_bRefused{false};

LRESULT CALLBACK RefuseFirstWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && !g_bRefused) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if (!(cs->style & WS_CHILD) && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) &&
            std::wstring(cs->lpszName) == L"Checkwyn") {
            g_bRefused = true;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(HostedApplication, ADialogThatCannotBeCreatedIsReportedAndEndsWithAFailure)
{
    std::atomic<bool> bDone{false};
    int exitCode = 0;
    HRESULT hrComAfter = E_FAIL;
    std::thread app([&] {
        // COM is not yet initialised on this new thread.
        const HRESULT hrComBefore = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        EXPECT_EQ(hrComBefore, S_OK);
        if (SUCCEEDED(hrComBefore))
            CoUninitialize();
        HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseFirstWindow, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        CCheckwynApp checkwyn(L"");
        EXPECT_FALSE(checkwyn.InitInstance());
        exitCode = checkwyn.ExitCode();
        UnhookWindowsHookEx(hook);
        // COM left initialised on this thread would make this S_FALSE.
        hrComAfter = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(hrComAfter))
            CoUninitialize();
        bDone = true;
    });
    HWND hBox = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<HWND> boxes = WindowsOfProcess(GetCurrentProcessId(), L"#32770");
        hBox = boxes.empty() ? nullptr : boxes.front();
        return hBox != nullptr || bDone;
    }));
    std::wstring caption, message;
    if (hBox) {
        caption = Text(hBox);
        message = ItemText(hBox, 0xFFFF);
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    }
    app.join();
    EXPECT_TRUE(g_bRefused);
    EXPECT_EQ(caption, L"Checkwyn");
    EXPECT_NE(message.find(L"cannot open its window"), std::wstring::npos) << common::WideToUtf8(message);
    EXPECT_EQ(exitCode, CCheckwynApp::kExitWindowFailed);
    EXPECT_EQ(hrComAfter, S_OK) << "COM was still initialised";
}

} // namespace
