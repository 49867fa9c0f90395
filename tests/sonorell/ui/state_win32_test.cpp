// What survives closing and starting again, through the real state file
// (Sonorell.ini in the program folder, here the scratch folder).
#include <windows.h>
#include <commctrl.h>

#include <sstream>

#include "sonorell/ui/layouts.h"
#include "sonorell/ui/tag_dialog_win32.h"
#include "sonorell/ui/twips.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"

namespace sonorell::testing {
namespace {

using ui::CheckBox;

// The keys of the state file in file order, as "section/key".
std::vector<std::string> KeysInOrder(const std::string& text) {
    // Walks the text line by line and pairs each key with the last section header seen, so the
    // vector keeps the file's order and can be compared whole against an expected list.
    std::vector<std::string> keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        // getline splits only at '\n', so the '\r' of the file's CRLF line ends is dropped here;
        // without this, header and key names would carry it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Drops the first and last characters, the brackets: "[Form Data]" gives "Form Data".
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // The key is the text before '='; a line with no '=' is taken whole, since find gives npos
        // and substr then runs to the end.
        keys.push_back(section + "/" + line.substr(0, line.find('=')));
    }
    return keys;
}

// Finds a key's value in the state text by searching for "\n" plus the key plus "=". Only keys
// that follow a line break match, which holds here because each file opens with a section header.
// The value runs to the next '\r', or to the end of the text when there is none, because find
// gives npos and substr clamps the count. The marker "(missing)" keeps an absent key apart from a
// key stored with an empty value.
std::string ValueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(missing)";
    // Skips the '\n' and the '=' around the key: "frmMain.Left" found at 10 gives a value starting
    // at 10 + 12 + 2 = 24.
    const std::size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\r', start) - start);
}

// Expected position and size text, converted to twips at the controls' DPI and truncated to an int
// the same way, so it matches the digits the file holds.
std::string Twips(int pixels) {
    return std::to_string(static_cast<int>(ui::PixelsToTwips(pixels, ui::UiControl::Dpi())));
}

void SetTextOf(HWND c, const std::wstring& text) {
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

using StateTest = UiTest;

// Changes options, texts and the window's place, closes so the state file is written, checks the
// file's values, then starts again and checks that each setting came back on screen.
TEST_F(StateTest, OptionsTextsAndTheWindowsPlaceComeBack) {
    StartMain();
    for (const wchar_t* name : {L"chkVerify", L"chkReplayGain", L"chkAlbum", L"chkAlign", L"chkOgg", L"chkErrors",
                                L"chkCuesheet", L"chkOntop"}) {
        Click(M(name));
    }
    const HWND slider = M(L"Slider1").hwnd();
    // TBM_SETPOS moves the thumb without telling the parent, so a thumb-drop WM_HSCROLL is sent by
    // hand to run the window's own handler; that handler is why txtLevel reads 8 below.
    SendMessageW(slider, TBM_SETPOS, TRUE, 8);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 8), reinterpret_cast<LPARAM>(slider));
    // Korean, Polish and a curly quote: none of them in this system's
    // ANSI code page (936).
    SetTextOf(M(L"txtPath").hwnd(), L"D:\\输出 한국 Łódź ’\\");
    SetTextOf(M(L"txtCuesheet").hwnd(), L"专辑.cue");
    SetWindowPos(Main().hwnd(), nullptr, 100, 80, 500, 420, SWP_NOZORDER);
    // Lets the move and resize be handled before closing, so the saved place is the new one.
    Pump();
    CloseMain();

    const std::string text = ReadFileAt(StateFile());
    EXPECT_EQ(ValueOf(text, "frmMain.Left"), Twips(100));
    EXPECT_EQ(ValueOf(text, "frmMain.Top"), Twips(80));
    EXPECT_EQ(ValueOf(text, "frmMain.Width"), Twips(500));
    EXPECT_EQ(ValueOf(text, "frmMain.Height"), Twips(420));
    // A normal window stores an empty state; the next test shows "2" for a maximised one.
    EXPECT_EQ(ValueOf(text, "frmMain.WindowState"), "");
    EXPECT_EQ(ValueOf(text, "frmMain.Slider1.Value"), "8");
    EXPECT_EQ(ValueOf(text, "frmMain.txtLevel.Value"), "8");
    EXPECT_EQ(ValueOf(text, "frmMain.chkOntop.Value"), "1");
    EXPECT_EQ(ValueOf(text, "frmMain.chkTag.Value"), "0");
    // A Unicode file: every character as it was.
    EXPECT_EQ(RawBytesAt(StateFile()).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ValueOf(text, "frmMain.txtCuesheet.Value"), "专辑.cue");
    EXPECT_EQ(ValueOf(text, "frmMain.txtPath.Value"), "D:\\输出 한국 Łódź ’\\");

    auto& main = StartMain();
    RECT r{};
    GetWindowRect(main.hwnd(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 420);
    for (const wchar_t* name : {L"chkVerify", L"chkReplayGain", L"chkAlbum", L"chkAlign", L"chkOgg", L"chkErrors",
                                L"chkCuesheet", L"chkOntop"}) {
        EXPECT_EQ(M<CheckBox>(name).Value(), 1) << std::string(name, name + wcslen(name));
    }
    for (const wchar_t* name : {L"chkTag", L"chkDelInput"}) EXPECT_EQ(M<CheckBox>(name).Value(), 0);
    EXPECT_EQ(M<ui::Slider>(L"Slider1").Value(), 8);
    EXPECT_EQ(M(L"txtLevel").Text(), L"8");
    EXPECT_EQ(M(L"txtPath").Text(), L"D:\\输出 한국 Łódź ’\\");
    EXPECT_EQ(M(L"txtCuesheet").Text(), L"专辑.cue");
    EXPECT_TRUE(M(L"chkAlbum").Enabled());
    EXPECT_TRUE(IsTopmost(main.hwnd()));
    // The restored tick ran the cue sheet's colour rule.
    HDC dc = CreateCompatibleDC(nullptr);
    // Asks the parent for the edit's colours as the edit itself would, so the colour the handler
    // puts into the device context can be read back.
    SendMessageW(GetParent(M(L"txtCuesheet").hwnd()), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(M(L"txtCuesheet").hwnd()));
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    DeleteDC(dc);
}

// The first run stores a normal place of 60,40 at 480 by 400; the second run maximises. The file
// must then hold WindowState 2 and still the normal place, which restoring after the third start
// returns to.
TEST_F(StateTest, AMaximisedWindowComesBackMaximisedAndKeepsItsNormalPlace) {
    auto& main = StartMain();
    SetWindowPos(main.hwnd(), nullptr, 60, 40, 480, 400, SWP_NOZORDER);
    Pump();
    CloseMain();
    StartMain();
    ShowWindow(Main().hwnd(), SW_MAXIMIZE);
    Pump();
    CloseMain();
    const std::string text = ReadFileAt(StateFile());
    EXPECT_EQ(ValueOf(text, "frmMain.WindowState"), "2");
    EXPECT_EQ(ValueOf(text, "frmMain.Left"), Twips(60));
    EXPECT_EQ(ValueOf(text, "frmMain.Width"), Twips(480));

    StartMain();
    EXPECT_TRUE(IsZoomed(Main().hwnd()));
    ShowWindow(Main().hwnd(), SW_RESTORE);
    Pump();
    RECT r{};
    GetWindowRect(Main().hwnd(), &r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right - r.left, 480);
}

TEST_F(StateTest, TheStateFileHoldsBothWindowsKeysInOrder) {
    StartMain();
    CloseMain();
    StartMain();
    {
        // Loads the tag dialog against the same state file so that its keys are written beside the
        // main window's. OK closes it, which leaves its hwnd null.
        ui::TagDialog tag(Ini());
        ASSERT_TRUE(tag.Load(Main().hwnd(), false));
        tag.Show();
        Pump();
        SetTextOf(tag.FindControl(L"txtArtist")->hwnd(), L"Artist");
        Click(GetDlgItem(tag.hwnd(), IDOK));
        EXPECT_EQ(tag.hwnd(), nullptr);
    }
    CloseMain();
    std::vector<std::string> expected;
    // Expected order: both windows' form keys first, then the main window's control keys, then the
    // tag dialog's, each group in the order listed.
    for (const char* window : {"frmMain", "frmTag"}) {
        for (const char* key : {".Left", ".Top", ".Height", ".Width", ".Tag", ".WindowState"}) {
            expected.push_back(std::string("Form Data/") + window + key);
        }
    }
    for (const char* key :
         {"lvMp3.ColumnHeader.Item(1).Width", "Slider1.Value", "chkVerify.Value", "chkReplayGain.Value",
          "chkAlbum.Value", "chkAlign.Value", "chkTag.Value", "chkCuesheet.Value", "chkOgg.Value", "chkDelInput.Value",
          "chkErrors.Value", "chkOntop.Value", "txtPath.Value", "txtLevel.Value", "txtCuesheet.Value",
          "cmbJobs.Value"}) {
        expected.push_back(std::string("Control Data/frmMain.") + key);
    }
    for (const char* key :
         {"optAuto.Value", "optCustom.Value", "chkCaps.Value", "chkCapsFirst.Value", "txtScheme.Value",
          "txtArtist.Value", "txtAlbum.Value", "txtYear.Value", "txtComment.Value", "cmbGenre.Value"}) {
        expected.push_back(std::string("Control Data/frmTag.") + key);
    }
    const std::string text = ReadFileAt(StateFile());
    EXPECT_EQ(KeysInOrder(text), expected) << text;
    EXPECT_EQ(ValueOf(text, "frmTag.optAuto.Value"), "True");
    EXPECT_EQ(ValueOf(text, "frmTag.optCustom.Value"), "False");
    EXPECT_EQ(ValueOf(text, "frmTag.txtArtist.Value"), "Artist");
    EXPECT_EQ(ValueOf(text, "frmMain.txtPath.Value"), "<< same as input directory >>");
    EXPECT_NE(ValueOf(text, "frmMain.lvMp3.ColumnHeader.Item(1).Width"), "(missing)");
}

TEST_F(StateTest, AnOldAnsiStateFileLoadsAndBecomesUnicode) {
    // As an earlier version wrote it, in the ANSI code page (936 here).
    MakeFileAt(StateFile(),
               "[Control Data]\r\nfrmMain.txtPath.Value=D:\\\xD7\xA8\xBC\xAD\\\r\n"
               "frmMain.chkVerify.Value=1\r\nfrmMain.Slider1.Value=3\r\n");
    // The file has no byte-order mark and is read in the ANSI code page; the three values must
    // still load.
    StartMain();
    EXPECT_EQ(M(L"txtPath").Text(), L"D:\\专辑\\");
    EXPECT_EQ(M<CheckBox>(L"chkVerify").Value(), 1);
    EXPECT_EQ(M<ui::Slider>(L"Slider1").Value(), 3);
    // A Korean name lies outside that code page, so the old format could not save it; reading it
    // back shows the file was rewritten as Unicode.
    SetTextOf(M(L"txtCuesheet").hwnd(), L"한.cue");
    CloseMain();
    // Saved as Unicode: the old values and the new one read back.
    EXPECT_EQ(RawBytesAt(StateFile()).substr(0, 2), "\xFF\xFE");
    StartMain();
    EXPECT_EQ(M(L"txtPath").Text(), L"D:\\专辑\\");
    EXPECT_EQ(M<CheckBox>(L"chkVerify").Value(), 1);
    EXPECT_EQ(M(L"txtCuesheet").Text(), L"한.cue");
}

TEST_F(StateTest, BadStoredValuesLeaveTheDesignInPlace) {
    // Each stored value is out of range, not a number, or empty. Each one is ignored and the
    // design's value stays: slider 5, unticked boxes, the default path, the minimum width, and a
    // first column as wide as the list's client area.
    MakeFileAt(StateFile(),
               "[Form Data]\r\nfrmMain.Width=abc\r\nfrmMain.Height=99999\r\n[Control Data]\r\n"
               "frmMain.Slider1.Value=12\r\nfrmMain.chkVerify.Value=x\r\nfrmMain.chkOgg.Value=7\r\n"
               "frmMain.txtPath.Value=\r\nfrmMain.lvMp3.ColumnHeader.Item(1).Width=-5\r\n");
    auto& main = StartMain();
    EXPECT_EQ(M<ui::Slider>(L"Slider1").Value(), 5);
    EXPECT_EQ(M(L"txtLevel").Text(), L"5");
    EXPECT_EQ(M<CheckBox>(L"chkVerify").Value(), 0);
    EXPECT_EQ(M<CheckBox>(L"chkOgg").Value(), 0);
    EXPECT_EQ(M(L"txtPath").Text(), L"<< same as input directory >>");
    RECT r{};
    GetWindowRect(main.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, ui::TwipsToPixels(ui::kMainMinWidth, ui::UiControl::Dpi()));
    const HWND list = main.FileList().hwnd();
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), ClientRect(list).right);
}

TEST_F(StateTest, TheNumberOfFilesAtOnceIsKeptAndAStoredOneIsBroughtIntoRange) {
    // The count given here is the same one the cases below pass as processors.
    StartMain(8);
    SendMessageW(M(L"cmbJobs").hwnd(), CB_SETCURSEL, 2, 0);  // "3"
    CloseMain();
    EXPECT_EQ(ValueOf(ReadFileAt(StateFile()), "frmMain.cmbJobs.Value"), "3");
    StartMain(8);
    EXPECT_EQ(M(L"cmbJobs").Text(), L"3");
    EXPECT_EQ(Main().ReadSettings().jobs, 3);
    CloseMain();

    // What a start finds: a value kept on another machine, an edited file,
    // no value at all.
    const struct {
        const char* stored;  // the key's line, or null: no key
        int processors;
        int shown;
    } cases[] = {
        {"frmMain.cmbJobs.Value=5", 8, 5},
        {"frmMain.cmbJobs.Value=1", 8, 1},
        {"frmMain.cmbJobs.Value=12", 8, 8},  // kept where there were more processors
        {"frmMain.cmbJobs.Value=3", 1, 1},
        {"frmMain.cmbJobs.Value=0", 8, 1},
        {"frmMain.cmbJobs.Value=-2", 8, 1},
        {"frmMain.cmbJobs.Value=many", 8, 8},
        {"frmMain.cmbJobs.Value=2.5", 8, 8},
        {"frmMain.cmbJobs.Value=", 8, 8},
        {nullptr, 8, 8},
        {nullptr, 3, 3},
    };
    // Traced from the table: 12 with 8 processors shows 8; 3 with 1 processor shows 1; 0 and -2
    // show 1; text, "2.5", an empty value or no key show the processor count.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(no key)") + " with " + std::to_string(c.processors));
        // The verify line comes first in each file, so a file that was not read fails on its own
        // check rather than on the jobs value.
        MakeFileAt(StateFile(), std::string("[Control Data]\r\nfrmMain.chkVerify.Value=1\r\n") +
                                    (c.stored ? std::string(c.stored) + "\r\n" : ""));
        // Built directly instead of through StartMain, so that each case can pass its own
        // processor count.
        ui::MainWindow main(Ini(), c.processors);
        ASSERT_TRUE(main.Load());
        EXPECT_EQ(Ctl<CheckBox>(main, L"chkVerify").Value(), 1) << "the state file was not read";
        EXPECT_EQ(Ctl(main, L"cmbJobs").Text(), std::to_wstring(c.shown));
        EXPECT_EQ(main.ReadSettings().jobs, c.shown);
        main.Destroy();
    }
}

}  // namespace
}  // namespace sonorell::testing
