// checkwyn.exe under Wine, driven from outside with real messages: the
// idle window, command-line runs, pause, continue, cancel, closing, Browse
// and Start, the layout on resizing, and the resources the program carries.
#include "checkwyn/core/collection.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"
#include "common/text_convert.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include "common/ui_texts.h"
#include "common/ui_language_win32.h"
#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace {

// 6 frames of 4096 samples at 8000 Hz: a small file.
FlacImage SmallFile()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096 * 6;
    return EncodeFlac(recipe);
}

// Many short frames, so that a run over a few of these lasts long enough
// to be paused, continued and cancelled in the middle of a file.
// 6000 frames, so that one frame moves the bar of an eight-file run; frames
// of 1024 samples, so that a click reaches the window, under Wine on a busy
// machine, while the run is still inside the file it is meant for (with 64
// samples a file decoded in about 12 ms, less than the window may take to
// answer a click).
FlacImage LongFile()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.blockSize = 1024;
    recipe.totalSamples = 1024 * 6000;
    return EncodeFlac(recipe);
}

std::wstring W(const std::string& utf8)
{
    return common::Utf8ToWide(utf8);
}

// The files a folder yields, in the order the file system gives them.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> paths;
    ScanFolder(PlatformFileSystem(), folder, [&](const std::string& p, const FileStamp&) { paths.push_back(p); });
    return paths;
}

std::wstring Header(int n, std::size_t count, const std::string& path)
{
    return L"[" + std::to_wstring(n) + L"/" + std::to_wstring(count) + L"]\t" + W(path) + L"...";
}

// The whole log of a run over these paths with their verdicts.
std::wstring ExpectedLog(const std::vector<std::string>& paths, const std::vector<std::wstring>& verdicts,
                         const std::wstring& summary)
{
    std::wstring log;
    for (std::size_t i = 0; i < paths.size(); ++i)
        log += Header(int(i + 1), paths.size(), paths[i]) + verdicts[i] + L"\r\n";
    return log + summary;
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : root("window") {}

    // Album with a good file, a damaged one, a name outside code page 936,
    // a sub-folder, and a file that is not FLAC.
    std::string MakeAlbum(const std::string& name)
    {
        const FlacImage good = SmallFile();
        FlacImage bad = good;
        FlipFrameCrc16(bad, 2);
        root.Write(name + "/01 one.flac", good);
        root.Write(name + "/02 two.flac", bad);
        root.Write(name + u8"/03 노래 🎵.FLAC", good);
        root.Write(name + "/cd 2/04.fla", good);
        root.Write(name + "/notes.txt", good.bytes);
        return root.Join(name);
    }

    std::wstring VerdictFor(const std::string& path)
    {
        return path.find("02 two") != std::string::npos ? L"ERROR_FRAME_CRC_MISMATCH @ 0m 1s" : L"OK";
    }

    std::wstring ExpectedAlbumLog(const std::string& folder)
    {
        const std::vector<std::string> paths = FilesUnder(folder);
        std::vector<std::wstring> verdicts;
        std::wstring failed;
        int errors = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            verdicts.push_back(VerdictFor(paths[i]));
            if (verdicts.back() != L"OK") {
                ++errors;
                failed += (failed.empty() ? L"" : L",") + std::to_wstring(i + 1);
            }
        }
        return ExpectedLog(
            paths, verdicts,
            std::to_wstring(paths.size()) + L" files, " + std::to_wstring(errors) + L" errors [" + failed + L"]");
    }

    TempFolder root;
};

TEST_F(WindowTest, StartsIdleWithoutArguments)
{
    CCheckwynProcess checkwyn(L"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    Sleep(300);
    EXPECT_EQ(Text(hDlg), L"Checkwyn");
    EXPECT_EQ(ItemText(hDlg, IDOK), L"开始");
    EXPECT_EQ(ItemText(hDlg, IDCANCEL), L"关闭");
    EXPECT_EQ(ItemText(hDlg, 1005), L"浏览");
    EXPECT_EQ(ItemText(hDlg, 1004), L"");
    EXPECT_EQ(ItemText(hDlg, 1006), L"");
    EXPECT_EQ(ProgressPos(hDlg), 0);

    // Start with an empty folder box and nothing chosen yet starts no run
    // and says what to do.
    Click(hDlg, IDOK);
    Sleep(300);
    EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭");
    EXPECT_EQ(ItemText(hDlg, 1006),
              common::TextIn(common::LanguageByCode(L"zh"), common::TextId::kCheckwynNothingToStart));
}

TEST_F(WindowTest, DialogHasTheResourceControlsInTabOrder)
{
    CCheckwynProcess checkwyn(L"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);

    const LONG style = LONG(GetWindowLongPtrW(hDlg, GWL_STYLE));
    for (LONG bit : {LONG(WS_POPUP), LONG(WS_VISIBLE), LONG(WS_CAPTION), LONG(WS_SYSMENU), LONG(WS_THICKFRAME),
                     LONG(WS_MINIMIZEBOX), LONG(WS_MAXIMIZEBOX)})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_TRUE(GetWindowLongPtrW(hDlg, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    struct Expected {
        int id;
        const wchar_t* className;
        LONG on, off;
    };
    const Expected controls[] = {
        {IDOK, L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {IDCANCEL, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON},
        {1004, L"Edit", ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, WS_TABSTOP | ES_MULTILINE},
        {1005, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON},
        {1006, L"SysListView32",
         WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 0},
        {1007, L"msctls_progress32", PBS_SMOOTH, 0},
    };
    // Tab order is the order of the child windows.
    HWND hChild = GetWindow(hDlg, GW_CHILD);
    for (const Expected& e : controls) {
        ASSERT_TRUE(hChild);
        EXPECT_EQ(GetDlgCtrlID(hChild), e.id);
        wchar_t name[64] = {};
        GetClassNameW(hChild, name, 64);
        EXPECT_STREQ(name, e.className) << e.id;
        const LONG s = LONG(GetWindowLongPtrW(hChild, GWL_STYLE));
        EXPECT_EQ(s & e.on, e.on) << e.id;
        EXPECT_EQ(s & e.off, 0) << e.id;
        hChild = GetWindow(hChild, GW_HWNDNEXT);
    }
    EXPECT_FALSE(hChild);
}

// The dialog template as the program carries it (DLGTEMPLATEEX).
struct TemplateItem {
    DWORD style = 0;
    int id = 0, x = 0, y = 0, cx = 0, cy = 0;
    std::wstring className, text;
};
struct DialogTemplate {
    DWORD style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0, pointSize = 0;
    std::wstring caption, font;
    std::vector<TemplateItem> items;
};

class CTemplateReader {
public:
    explicit CTemplateReader(const BYTE* p) : m_p(p), m_start(p) {}
    WORD Word()
    {
        WORD v;
        std::memcpy(&v, m_p, 2);
        m_p += 2;
        return v;
    }
    DWORD Dword()
    {
        DWORD v;
        std::memcpy(&v, m_p, 4);
        m_p += 4;
        return v;
    }
    short Short() { return short(Word()); }
    // A string, or an ordinal (0xFFFF then a number, given as "#n").
    std::wstring SzOrOrd()
    {
        if (Word() == 0xFFFF)
            return L"#" + std::to_wstring(Word());
        m_p -= 2;
        std::wstring text;
        for (WORD c; (c = Word()) != 0;)
            text += wchar_t(c);
        return text;
    }
    void AlignDword() { m_p = m_start + ((m_p - m_start + 3) & ~3); }
    void Skip(std::size_t n) { m_p += n; }

private:
    const BYTE* m_p;
    const BYTE* m_start;
};

DialogTemplate ReadDialogTemplate(const BYTE* data)
{
    CTemplateReader r(data);
    DialogTemplate t;
    EXPECT_EQ(r.Word(), 1);      // dlgVer
    EXPECT_EQ(r.Word(), 0xFFFF); // extended template
    r.Dword();                   // helpID
    t.exStyle = r.Dword();
    t.style = r.Dword();
    const WORD count = r.Word();
    t.x = r.Short(), t.y = r.Short(), t.cx = r.Short(), t.cy = r.Short();
    EXPECT_EQ(r.SzOrOrd(), L""); // menu
    EXPECT_EQ(r.SzOrOrd(), L""); // class
    t.caption = r.SzOrOrd();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Word();
        r.Word(); // weight
        r.Word(); // italic, charset
        t.font = r.SzOrOrd();
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        TemplateItem item;
        r.Dword(); // helpID
        r.Dword(); // exStyle
        item.style = r.Dword();
        item.x = r.Short(), item.y = r.Short(), item.cx = r.Short(), item.cy = r.Short();
        item.id = int(r.Dword());
        item.className = r.SzOrOrd();
        item.text = r.SzOrOrd();
        r.Skip(r.Word()); // creation data
        t.items.push_back(item);
    }
    return t;
}

TEST(CheckwynResources, DialogTemplate)
{
    HMODULE module = LoadLibraryExW(CheckwynExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(102), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    ASSERT_TRUE(found);
    const DialogTemplate t = ReadDialogTemplate(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
    FreeLibrary(module);

    EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                             WS_MAXIMIZEBOX | DS_SETFONT));
    EXPECT_EQ(t.exStyle, DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(std::vector<int>({t.x, t.y, t.cx, t.cy}), std::vector<int>({0, 0, 400, 249}));
    EXPECT_EQ(t.caption, L"Checkwyn");
    EXPECT_EQ(t.font, L"MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);

    // Button 0x80, Edit 0x81 as ordinals; the log and the progress bar by
    // their class names.
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const TemplateItem expected[] = {
        {child | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 287, 229, 50, 13, L"#128", L"开始"},
        {child | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 343, 229, 50, 13, L"#128", L"关闭"},
        {child | WS_BORDER | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, 1004, 7, 7, 329, 13, L"#129", L""},
        {child | WS_TABSTOP | BS_PUSHBUTTON, 1005, 343, 7, 50, 13, L"#128", L"浏览"},
        {child | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER |
             LVS_SHOWSELALWAYS,
         1006, 7, 27, 386, 196, L"SysListView32", L""},
        {child | WS_BORDER | PBS_SMOOTH, 1007, 7, 229, 273, 13, L"msctls_progress32", L"Progress1"},
    };
    ASSERT_EQ(t.items.size(), std::size(expected));
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const TemplateItem& got = t.items[i];
        const TemplateItem& want = expected[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.style, want.style) << std::hex << (got.style ^ want.style);
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.cx, got.cy}),
                  std::vector<int>({want.x, want.y, want.cx, want.cy}));
        // Class names are compared without regard to capitals, as Windows does
        // (the resource compiler stores the progress bar's name in capitals).
        EXPECT_EQ(_wcsicmp(got.className.c_str(), want.className.c_str()), 0) << common::WideToUtf8(got.className);
        EXPECT_EQ(got.text, want.text);
    }
}

TEST(CheckwynResources, VersionIconAndManifest)
{
    const std::wstring exe = CheckwynExePath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\ProductName", reinterpret_cast<void**>(&text),
                               &length));
    EXPECT_STREQ(text, L"Checkwyn");
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, L"1.3");

    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    // Icon group 128: a 32 x 32 and a 16 x 16 image of 16 colours.
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_TRUE(group);
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    ASSERT_EQ(count, 2);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = dir + 6 + 14 * i; // GRPICONDIRENTRY
        sizes.push_back(entry[0]);
        EXPECT_EQ(entry[0], entry[1]);
        EXPECT_EQ(entry[2], 16) << "colours";
    }
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));

    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_TRUE(manifest);
    const std::string xml(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                          SizeofResource(module, manifest));
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    FreeLibrary(module);
}

// The version is set once in the build; the resource and the manifest both
// carry it.
TEST(CheckwynResources, VersionIsTheOneSetInTheBuild)
{
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(CHECKWYN_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    const std::wstring exe = CheckwynExePath();
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, DWORD(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);

    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_TRUE(manifest);
    const std::string xml(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                          SizeofResource(module, manifest));
    EXPECT_NE(xml.find(std::string("name=\"Checkwyn\" version=\"") + CHECKWYN_VERSION + ".0\""), std::string::npos)
        << xml;
    FreeLibrary(module);
}

// The command line names a folder (quoted, with spaces, with or without the
// final backslash) or one FLAC file: the run starts by itself.
TEST_F(WindowTest, CommandLineStartsRun)
{
    const std::string album = MakeAlbum("My Album (2024)");
    const std::string single = root.Join("My Album (2024)/01 one.flac");
    struct Case {
        std::wstring arguments;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"\"" + W(album) + L"\"", ExpectedAlbumLog(album)},
        {L"\"" + W(album) + L"\\\"", ExpectedAlbumLog(album + "\\")},
        {L"\"" + W(single) + L"\"", Header(1, 1, single) + L"OK\r\n1 files, 0 errors"},
        // Unquoted, the spaces stay part of the one path.
        {W(single), Header(1, 1, single) + L"OK\r\n1 files, 0 errors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(common::WideToUtf8(c.arguments));
        CCheckwynProcess checkwyn(c.arguments);
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
        EXPECT_EQ(ItemText(hDlg, 1006), c.expected);
        EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");
        // After a run the buttons still speak the language the window
        // started in (Chinese on a Chinese system).
        const int language = common::StartLanguage(L"");
        EXPECT_EQ(ShownButtonTexts(hDlg), common::TextIn(language, common::TextId::kCheckwynStart) + L"|" +
                                              common::TextIn(language, common::TextId::kCheckwynClose));
        EXPECT_EQ(ProgressPos(hDlg), 0);
        EXPECT_EQ(ItemText(hDlg, 1004), L"") << "the folder box stays empty";
    }
}

// A command line that names nothing to check says so in the log and starts
// nothing; a folder without FLAC files gives a run that says so, as the
// console's does.
TEST_F(WindowTest, CommandLineWithoutFlacFiles)
{
    root.Write("other/song.mp3", SmallFile().bytes);
    const std::pair<std::string, std::wstring> refused[] = {
        {root.Join("missing folder"), L"not found: "},
        {root.Join("missing.flac"), L"not found: "},
        {root.Join("other/song.mp3"), L"not a FLAC file: "},
    };
    for (const auto& [path, words] : refused) {
        SCOPED_TRACE(path);
        CCheckwynProcess checkwyn(L"\"" + W(path) + L"\"");
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        Sleep(500);
        EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭");
        EXPECT_EQ(ItemText(hDlg, 1006), words + W(path));
    }
    CCheckwynProcess checkwyn(L"\"" + W(root.Join("other")) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭");
    EXPECT_EQ(ItemText(hDlg, 1006), L"no FLAC file in: " + W(root.Join("other")) + L"\r\n0 files, 0 errors");
    // A wrong option is said as checkwyn-cli says it, and starts nothing.
    CCheckwynProcess badJobs(L"--jobs x \"" + W(root.Join("other")) + L"\"");
    ASSERT_TRUE(badJobs.Dialog());
    Sleep(500);
    EXPECT_EQ(ItemText(badJobs.Dialog(), 1006), L"bad number of jobs: x (try --help)");
    EXPECT_EQ(ShownButtonTexts(badJobs.Dialog()), L"开始|关闭");
}

// Several paths and checkwyn-cli's options: each name that gives nothing
// to check is said on a line of its own before the run's log, and the
// others are checked in one run; --jobs 0 is one job per processor.
TEST_F(WindowTest, CommandLineWithSeveralPathsAndOptions)
{
    const std::string good = root.Write("several/good.flac", SmallFile());
    const std::string other = root.Write("several/x.mp3", SmallFile().bytes);
    const std::string missing = root.Join("nothere");
    CCheckwynProcess checkwyn(L"--jobs 0 \"" + W(missing) + L"\" \"" + W(other) + L"\" \"" + W(good) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    // The path not found is named again after the files, and the summary
    // does not read as clean.
    EXPECT_EQ(ItemText(hDlg, 1006), L"not found: " + W(missing) + L"\r\nnot a FLAC file: " + W(other) + L"\r\n" +
                                        Header(1, 1, good) + L"OK\r\ncannot be read: " + W(missing) +
                                        L"\r\n1 files, 0 errors; 1 folders not read");
}

// The window keeps a ledger and writes a report as checkwyn-cli does:
// the second run passes over the unchanged file, a changed file is checked
// again, the report reads back, and a ledger that cannot be used is said
// in the log while nothing is checked.
TEST_F(WindowTest, LedgerAndReportAsTheConsoleKeepsThem)
{
    const std::string a = root.Write("lib/a.flac", SmallFile());
    const std::string b = root.Write("lib/b.flac", SmallFile());
    const std::string folder = root.Join("lib");
    const std::string ledger = root.Join(u8"账本.db");
    const std::string report = root.Join("report.json");
    const std::wstring args = L"--ledger \"" + W(ledger) + L"\" --report \"" + W(report) + L"\" \"" + W(folder) + L"\"";
    const auto readReport = [&] {
        std::ifstream in(std::filesystem::u8path(report), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        JsonValue doc;
        std::string error;
        EXPECT_TRUE(ParseJson(text, doc, error)) << error;
        return doc;
    };
    const auto finalLog = [&] {
        CCheckwynProcess checkwyn(args);
        HWND hDlg = checkwyn.Dialog();
        EXPECT_TRUE(hDlg);
        EXPECT_TRUE(hDlg && WaitUntil([&] { return RunFinished(hDlg); }));
        return hDlg ? common::WideToUtf8(ItemText(hDlg, 1006)) : std::string();
    };
    const std::vector<std::string> paths = FilesUnder(folder);
    ASSERT_EQ(paths.size(), 2u);

    const std::string first = finalLog();
    // Both files are new to the ledger.
    EXPECT_EQ(first, "[1/2]\t" + paths[0] + "...OK\r\n[2/2]\t" + paths[1] +
                         "...OK\r\n2 files, 0 errors; 0 missing, 0 moved, 2 new");
    JsonValue doc = readReport();
    EXPECT_EQ(doc["files_total"].number, 2);
    EXPECT_EQ(doc["skipped"].number, 0);
    EXPECT_FALSE(doc["interrupted"].boolean);

    // b changes (a damaged copy over it): checked again; a passes from the ledger.
    FlacImage bad = SmallFile();
    FlipFrameCrc16(bad, 2);
    root.Write("lib/b.flac", bad);
    const std::string second = finalLog();
    for (const std::string& path : paths) {
        const std::string line = "]\t" + path + "...";
        const std::size_t at = second.find(line);
        ASSERT_NE(at, std::string::npos) << second;
        const std::string verdict = second.substr(at + line.size(), second.find("\r\n", at) - at - line.size());
        if (path == b)
            EXPECT_EQ(verdict, "ERROR_FRAME_CRC_MISMATCH @ 0m 1s");
        else
            EXPECT_EQ(verdict.rfind("OK (verified 20", 0), 0u) << verdict;
    }
    doc = readReport();
    EXPECT_EQ(doc["skipped"].number, 1);
    EXPECT_EQ(doc["errors"].number, 1);
    ASSERT_EQ(doc["files"].items.size(), 2u);
    // The console program with the same ledger prints the same lines.
    const ProcessResult console = RunProcess(CHECKWYN_CLI_EXE, {"--ledger", ledger, folder});
    std::string printed = console.out;
    for (std::size_t at; (at = printed.find("\r\n")) != std::string::npos;)
        printed.replace(at, 2, "\n");
    const std::string windowLines = [&] {
        std::string t = second;
        for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;)
            t.replace(at, 2, "\n");
        return t + "\n";
    }();
    // b failed, so it is checked again by the console too.
    EXPECT_EQ(printed, windowLines);

    // A ledger that is not one is said, nothing is checked, and it is left alone.
    const std::string garbage = root.Write("garbage.db", std::vector<std::uint8_t>(3000, 'x'));
    CCheckwynProcess refused(L"--ledger \"" + W(garbage) + L"\" \"" + W(folder) + L"\"");
    HWND hDlg = refused.Dialog();
    ASSERT_TRUE(hDlg);
    Sleep(800);
    const std::wstring said = ItemText(hDlg, 1006);
    EXPECT_EQ(said.rfind(L"ledger " + W(garbage) + L": ", 0), 0u) << common::WideToUtf8(said);
    EXPECT_EQ(said.find(L"files,"), std::wstring::npos);
    EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭");
    // Start says it again and checks nothing; the window stays usable.
    SetWindowTextW(GetDlgItem(hDlg, 1004), W(folder).c_str());
    Click(hDlg, IDOK);
    Sleep(500);
    EXPECT_EQ(ItemText(hDlg, 1006).rfind(L"ledger " + W(garbage) + L": ", 0), 0u);
    EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭");
    std::ifstream in(std::filesystem::u8path(garbage), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              std::string(3000, 'x'));
}

class LongRunTest : public WindowTest {
protected:
    LongRunTest()
    {
        const FlacImage image = LongFile();
        for (int i = 1; i <= 8; ++i)
            root.Write("long/" + std::to_string(i) + ".flac", image);
        folder = root.Join("long");
        paths = FilesUnder(folder);
    }

    // Starts a run on the long files and pauses it at once: the worker
    // stops after its first step, in the middle of the first file.
    void StartPaused(HWND hDlg)
    {
        // The folder box is read-only for the user; Browse fills it (tested
        // on its own below), here the text is set directly.
        const std::wstring text = W(folder);
        SendMessageW(GetDlgItem(hDlg, 1004), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        Click(hDlg, IDOK);
        Click(hDlg, IDOK);
        ASSERT_EQ(ButtonTexts(hDlg), L"Continue|Cancel");
        ExpectPausedMidFile(hDlg);
    }

    // Paused: the bar stands still, inside a file.
    void ExpectPausedMidFile(HWND hDlg)
    {
        Sleep(100); // the step the worker was in ends first
        const int pos = ProgressPos(hDlg);
        Sleep(300);
        EXPECT_EQ(ProgressPos(hDlg), pos);
        EXPECT_GT(pos, 0);
        EXPECT_LT(pos, ProgressHigh(hDlg));
        EXPECT_EQ(ItemText(hDlg, 1006).find(L" files, "), std::wstring::npos);
    }

    // Continues, lets the run go on for a while, and pauses again inside a file.
    void ContinueThenPause(HWND hDlg)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int pos = ProgressPos(hDlg);
            Click(hDlg, IDOK);
            ASSERT_EQ(ButtonTexts(hDlg), L"Pause|Cancel");
            ASSERT_TRUE(WaitUntil([&] { return ProgressPos(hDlg) != pos; }));
            Click(hDlg, IDOK);
            ASSERT_EQ(ButtonTexts(hDlg), L"Continue|Cancel");
            Sleep(100);
            const int now = ProgressPos(hDlg);
            if (now > 0 && now < ProgressHigh(hDlg))
                return ExpectPausedMidFile(hDlg);
        }
        FAIL() << "never paused inside a file";
    }

    // The run was cancelled during file n: its line ends with "...", the
    // stop is said as the console says it, and only the files with
    // verdicts count. Returns n.
    int ExpectCancelledAt(HWND hDlg, const std::wstring& summaryTail = std::wstring())
    {
        const std::wstring log = ItemText(hDlg, 1006);
        int begun = 0;
        for (std::size_t at = 0; (at = log.find(L"\t", at)) != std::wstring::npos; ++at)
            ++begun;
        EXPECT_GE(begun, 1);
        EXPECT_LT(begun, int(paths.size()));
        // Every header counts all the files of the list.
        std::wstring expected;
        for (int i = 0; i < begun; ++i)
            expected += Header(i + 1, paths.size(), paths[std::size_t(i)]) + (i + 1 < begun ? L"OK" : L"") + L"\r\n";
        const std::wstring done = std::to_wstring(begun - 1);
        expected += L"stopped: " + done + L" of " + std::to_wstring(paths.size()) + L" files got a verdict\r\n";
        // "{done}" in the tail stands for the number of files done.
        std::wstring tail = summaryTail;
        for (std::size_t at; (at = tail.find(L"{done}")) != std::wstring::npos;)
            tail.replace(at, 6, done);
        expected += done + L" files, 0 errors" + tail;
        EXPECT_EQ(log, expected);
        return begun;
    }

    std::string folder;
    std::vector<std::string> paths;
};

TEST_F(LongRunTest, PauseContinueAndCancel)
{
    CCheckwynProcess checkwyn(L"--jobs 1");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    StartPaused(hDlg);
    EXPECT_EQ(ItemText(hDlg, 1006), Header(1, paths.size(), paths[0]));
    ContinueThenPause(hDlg);

    // Cancel while paused: no further step, the file keeps its "...".
    Click(hDlg, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");
    EXPECT_EQ(ProgressPos(hDlg), 0);
    EXPECT_FALSE(checkwyn.HasExited(300)) << "Cancel ends the run, not the program";
    ExpectCancelledAt(hDlg);

    // The next run is not paused: it runs through to its summary.
    Click(hDlg, IDOK);
    ASSERT_TRUE(WaitUntil(
        [&] { return RunFinished(hDlg) && ItemText(hDlg, 1006).find(L"...OK\r\n[8/8]") != std::wstring::npos; }));
    const std::wstring log = ItemText(hDlg, 1006);
    EXPECT_EQ(log.substr(log.rfind(L"\r\n") + 2), L"8 files, 0 errors");
}

// Cancel from the window with a ledger and a report: the report says the
// run was interrupted and holds the files done, and the next Start passes
// them from the ledger.
TEST_F(LongRunTest, CancelWritesTheReportOfTheFilesDone)
{
    const std::string ledger = root.Join("l.db");
    const std::string report = root.Join("r.json");
    CCheckwynProcess checkwyn(L"--jobs 1 --ledger \"" + W(ledger) + L"\" --report \"" + W(report) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    StartPaused(hDlg);
    ContinueThenPause(hDlg);
    Click(hDlg, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    // Every file found was new to the ledger; those checked are new now,
    // the others are not known yet.
    const int begun = ExpectCancelledAt(hDlg, L"; 0 missing, 0 moved, {done} new");

    // Read and closed again: a report held open cannot be replaced.
    const std::string text = [&] {
        std::ifstream in(std::filesystem::u8path(report), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    JsonValue doc;
    std::string error;
    ASSERT_TRUE(ParseJson(text, doc, error)) << error << text;
    EXPECT_TRUE(doc["interrupted"].boolean);

    EXPECT_EQ(doc["files_found"].number, double(paths.size()));
    // The files with verdicts: all before the one the run was cancelled in.
    ASSERT_EQ(doc["files"].items.size(), std::size_t(begun - 1));
    for (int i = 0; i + 1 < begun; ++i)
        EXPECT_EQ(doc["files"].items[std::size_t(i)]["path"].text, paths[std::size_t(i)]);

    // The next run of the same window passes them from the ledger.
    Click(hDlg, IDOK);
    ASSERT_TRUE(WaitUntil(
        [&] { return RunFinished(hDlg) && ItemText(hDlg, 1006).find(L"[8/8]") != std::wstring::npos; }, 150000))
        << common::WideToUtf8(ItemText(hDlg, 1006)) << " | " << common::WideToUtf8(ButtonTexts(hDlg));
    const std::string next = common::WideToUtf8(ItemText(hDlg, 1006));
    std::size_t verified = 0;
    for (std::size_t at = next.find("...OK (verified "); at != std::string::npos;
         at = next.find("...OK (verified ", at + 1))
        ++verified;
    EXPECT_EQ(verified, std::size_t(begun - 1)) << next;
    // The files not done in the cancelled run were new to the ledger.
    EXPECT_EQ(next.substr(next.rfind("\r\n") + 2),
              "8 files, 0 errors; 0 missing, 0 moved, " + std::to_string(8 - (begun - 1)) + " new");
}

TEST_F(LongRunTest, CloseDuringRunCancelsAndSecondCloseCloses)
{
    CCheckwynProcess checkwyn(L"--jobs 1");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    StartPaused(hDlg);
    Click(hDlg, IDOK); // running again
    SendClose(hDlg);   // the close box
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    EXPECT_FALSE(checkwyn.HasExited(300));
    EXPECT_TRUE(IsWindowVisible(hDlg));
    ExpectCancelledAt(hDlg);

    SendClose(hDlg);
    EXPECT_TRUE(checkwyn.HasExited(10000));
}

// The folder browser of the process, once it is shown.
HWND WaitForBrowser(DWORD processId, HWND hOwner)
{
    HWND hBrowser = nullptr;
    WaitUntil([&] {
        for (HWND h : WindowsOfProcess(processId, L"#32770"))
            if (h != hOwner)
                hBrowser = h;
        return hBrowser != nullptr;
    });
    return hBrowser;
}

TEST_F(WindowTest, BrowseFillsTheFolderBoxAndStartRuns)
{
    // A folder on the desktop, which the browser's tree shows at its top.
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, 0, desktop), S_OK);
    const std::filesystem::path folderPath =
        std::filesystem::path(desktop) / ("checkwyn browse " + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folderPath);
    std::ofstream(folderPath / "readme.txt") << "no FLAC files here";
    struct RemoveAfter {
        std::filesystem::path path;
        ~RemoveAfter()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeAfter{folderPath};
    const std::string folder = folderPath.u8string();
    CCheckwynProcess checkwyn(L"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);

    // Cancelled: the box stays as it was.
    PostClick(hDlg, 1005);
    HWND hBrowser = WaitForBrowser(checkwyn.ProcessId(), hDlg);
    ASSERT_TRUE(hBrowser);
    EXPECT_TRUE(FindWindowExW(hBrowser, nullptr, L"SysTreeView32", nullptr));
    // Its prompt is in the window's language, as every text.
    std::vector<std::wstring> texts;
    EnumChildWindows(
        hBrowser,
        [](HWND hChild, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(Text(hChild));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"选择要检查 FLAC 文件的文件夹："), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), L"Choose a folder to scan for flac files:"), texts.end());
    PostMessageW(hBrowser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hBrowser); }));
    EXPECT_EQ(ItemText(hDlg, 1004), L"");

    // A folder chosen in the browser fills the folder box.
    PostClick(hDlg, 1005);
    hBrowser = WaitForBrowser(checkwyn.ProcessId(), hDlg);
    ASSERT_TRUE(hBrowser);
    const std::wstring wanted = W(folder);
    ASSERT_TRUE(SelectInFolderBrowser(hBrowser, folderPath.filename().wstring()));
    PostMessageW(hBrowser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hBrowser); }));
    EXPECT_EQ(ItemText(hDlg, 1004), wanted);
    EXPECT_EQ(ShownButtonTexts(hDlg), L"开始|关闭") << "choosing a folder starts nothing";
    // The caret stands before the last character.
    const LRESULT selection = SendMessageW(GetDlgItem(hDlg, 1004), EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(selection), wanted.size() - 1);
    EXPECT_EQ(HIWORD(selection), wanted.size() - 1);

    // Start on a folder without FLAC files: a run with only the summary.
    Click(hDlg, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    // It says that the folder holds no FLAC file.
    EXPECT_EQ(ItemText(hDlg, 1006), L"no FLAC file in: " + wanted + L"\r\n0 files, 0 errors");
}

// Each control's edges: which follow the right edge of the window, which the bottom.
struct Follows {
    int id;
    bool left, top, right, bottom;
};
const Follows kFollows[] = {
    {1004, false, false, true, false}, {1005, true, false, true, false}, {1006, false, false, true, true},
    {1007, false, true, true, true},   {IDOK, true, true, true, true},   {IDCANCEL, true, true, true, true},
};

std::vector<RECT> ControlRects(HWND hDlg)
{
    std::vector<RECT> rects;
    for (const Follows& f : kFollows)
        rects.push_back(ItemRect(hDlg, f.id));
    return rects;
}

// Compared with the first layout, each edge that follows the window moved by
// the change of the window's size, and every other edge stayed.
void ExpectLayoutFollows(HWND hDlg, const RECT& window0, const std::vector<RECT>& rects0, const char* step)
{
    SCOPED_TRACE(step);
    const RECT window = WindowRectOf(hDlg);
    const int dx = (window.right - window.left) - (window0.right - window0.left);
    const int dy = (window.bottom - window.top) - (window0.bottom - window0.top);
    const std::vector<RECT> rects = ControlRects(hDlg);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Follows& f = kFollows[i];
        SCOPED_TRACE(f.id);
        EXPECT_EQ(rects[i].left, rects0[i].left + (f.left ? dx : 0));
        EXPECT_EQ(rects[i].top, rects0[i].top + (f.top ? dy : 0));
        EXPECT_EQ(rects[i].right, rects0[i].right + (f.right ? dx : 0));
        EXPECT_EQ(rects[i].bottom, rects0[i].bottom + (f.bottom ? dy : 0));
    }
}

void Resize(HWND hDlg, int cx, int cy)
{
    SetWindowPos(hDlg, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(100);
}

TEST(WindowLayout, ControlsKeepTheirMarginsAndTheMinimumSizeHolds)
{
    CCheckwynProcess checkwyn(L"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    const RECT window0 = WindowRectOf(hDlg);
    const std::vector<RECT> rects0 = ControlRects(hDlg);
    const int cx0 = window0.right - window0.left, cy0 = window0.bottom - window0.top;

    Resize(hDlg, cx0 + 200, cy0 + 150);
    ExpectLayoutFollows(hDlg, window0, rects0, "grown");
    Resize(hDlg, cx0 - 100, cy0 - 60);
    ExpectLayoutFollows(hDlg, window0, rects0, "shrunk");

    // Not smaller than 320 x 240 pixels.
    Resize(hDlg, 100, 80);
    const RECT small = WindowRectOf(hDlg);
    EXPECT_EQ(small.right - small.left, 320);
    EXPECT_EQ(small.bottom - small.top, 240);
    ExpectLayoutFollows(hDlg, window0, rects0, "smallest");

    Resize(hDlg, cx0 + 40, cy0 + 30);
    const std::vector<RECT> before = ControlRects(hDlg);
    ShowWindow(hDlg, SW_MAXIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(hDlg) != FALSE; }, 5000));
    Sleep(200);
    ExpectLayoutFollows(hDlg, window0, rects0, "maximised");
    ShowWindow(hDlg, SW_RESTORE);
    Sleep(200);
    ExpectLayoutFollows(hDlg, window0, rects0, "restored");
    const std::vector<RECT> after = ControlRects(hDlg);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(EqualRect(&before[i], &after[i])) << kFollows[i].id;

    // Minimising and restoring moves nothing.
    ShowWindow(hDlg, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(hDlg) != FALSE; }, 5000));
    Sleep(200);
    ShowWindow(hDlg, SW_RESTORE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(hDlg) == FALSE; }, 5000));
    Sleep(200);
    const std::vector<RECT> restored = ControlRects(hDlg);
    for (std::size_t i = 0; i < restored.size(); ++i)
        EXPECT_TRUE(EqualRect(&before[i], &restored[i])) << kFollows[i].id;
}

} // namespace

// Two files at once: the log is the console program's, the files being
// checked show after it, pause holds both workers and cancel ends both.
TEST_F(LongRunTest, TwoAtOncePauseAndCancel)
{
    CCheckwynProcess checkwyn(L"--jobs 2");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    StartPaused(hDlg);
    // Both workers stand still, each in a file of its own.
    const std::wstring bothGoing = Header(1, paths.size(), paths[0]) + L"\r\n" + Header(2, paths.size(), paths[1]);
    ASSERT_TRUE(WaitUntil([&] { return ItemText(hDlg, 1006) == bothGoing; }))
        << common::WideToUtf8(ItemText(hDlg, 1006));
    Sleep(300);
    EXPECT_EQ(ItemText(hDlg, 1006), bothGoing);
    EXPECT_EQ(ButtonTexts(hDlg), L"Continue|Cancel");

    Click(hDlg, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    // The cancelled files have no verdicts and do not count, as in the console.
    EXPECT_EQ(ItemText(hDlg, 1006), bothGoing + L"\r\nstopped: 0 of " + std::to_wstring(paths.size()) +
                                        L" files got a verdict\r\n0 files, 0 errors");
    EXPECT_EQ(ButtonTexts(hDlg), L"Start|Close");
    EXPECT_EQ(ProgressPos(hDlg), 0);
}

TEST_F(WindowTest, TwoAtOnceWritesTheConsoleProgramsLog)
{
    FlacImage bad = SmallFile();
    FlipFrameCrc16(bad, 1);
    FlacImage cut = SmallFile();
    Truncate(cut, cut.frames[2]);
    // Intact audio with findings: they follow the verdict in both logs.
    FlacImage trailing = SmallFile();
    AppendBytes(trailing, 7, 0x20);
    for (int i = 0; i < 9; ++i)
        root.Write("lib/" + std::to_string(i) + ".flac", i % 4 == 1   ? bad
                                                         : i % 4 == 2 ? cut
                                                         : i % 4 == 3 ? trailing
                                                                      : SmallFile());
    root.Write("lib/broken.flac", std::vector<std::uint8_t>{'n', 'o', 't'});
    const std::string folder = root.Join("lib");

    const ProcessResult console = RunProcess(CHECKWYN_CLI_EXE, {"--jobs", "2", folder});
    ASSERT_EQ(console.status, 1);
    std::string expected = console.out;
    // The console ends each line; the log box separates them.
    for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.replace(at, 2, "\n");
    for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
        expected.replace(at, 1, "\r\n");
    ASSERT_GE(expected.size(), 2u);
    expected.resize(expected.size() - 2);
    EXPECT_NE(expected.find("...ERROR_TRUNCATED @ "), std::string::npos) << expected;
    EXPECT_NE(expected.find("...OK; TRAILING_BYTES (7 bytes) @ byte "), std::string::npos) << expected;
    EXPECT_NE(expected.find("; 2 with findings"), std::string::npos) << expected;

    CCheckwynProcess checkwyn(L"--jobs 2 \"" + W(folder) + L"\"");
    HWND hDlg = checkwyn.Dialog();
    ASSERT_TRUE(hDlg);
    ASSERT_TRUE(WaitUntil([&] { return RunFinished(hDlg); }));
    EXPECT_EQ(common::WideToUtf8(ItemText(hDlg, 1006)), expected);
}
