// frmMain under Wine: the real window, worked with real messages.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "sonorell/ui/layouts.h"
#include "sonorell/ui/twips.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"
#include "tests/sonorell/jobs/win32_test_support.h"

namespace sonorell::testing {
namespace {

using ui::CheckBox;
using ui::Slider;
using ui::TwipsToPixels;

// Converts a length in twips to pixels at the DPI the UI controls report, so designed twip
// positions can be compared with measured pixel rectangles; a twip is 1/1440 inch, so at 96 DPI 15
// twips make one pixel.
int Px(double twips) {
    return TwipsToPixels(twips, ui::UiControl::Dpi());
}

// The background and text colours a WM_CTLCOLOREDIT handler leaves in the device context, together
// with the brush it returns.
struct Colours {
    COLORREF back, text;
    HBRUSH brush;
};

// What the window answers when the edit control asks for its colours
// before it paints.
Colours EditColours(HWND edit) {
    // A memory DC compatible with the screen takes the colours the handler sets; they are read
    // back before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    // The request goes to the edit's parent window, because a control's colours are answered by
    // its parent; the handler's return value is the background brush.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
    Colours c{GetBkColor(dc), GetTextColor(dc), brush};
    DeleteDC(dc);
    return c;
}

// Every check box on the main window; the first start must leave each of them unticked.
const wchar_t* const kCheckBoxes[] = {L"chkVerify",   L"chkTag",      L"chkReplayGain", L"chkAlbum",  L"chkAlign",
                                      L"chkCuesheet", L"chkDelInput", L"chkOgg",        L"chkErrors", L"chkOntop"};

using MainWindowTest = UiTest;

TEST_F(MainWindowTest, FirstStartWithoutAStateFile) {
    ASSERT_FALSE(Exists(StateFile()));
    auto& main = StartMain();
    EXPECT_EQ(TextOf(main.hwnd()), L"Sonorell");
    for (const wchar_t* name : kCheckBoxes) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        EXPECT_EQ(M<CheckBox>(name).Value(), 0);
    }
    // The compression level starts at 5 on a slider that runs from 0 to 8, and txtLevel shows the
    // same number as text.
    EXPECT_EQ(M<Slider>(L"Slider1").Value(), 5);
    EXPECT_EQ(SendMessageW(M(L"Slider1").hwnd(), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(M(L"Slider1").hwnd(), TBM_GETRANGEMAX, 0, 0), 8);
    EXPECT_EQ(M(L"txtLevel").Text(), L"5");
    // chkAlbum starts disabled because chkReplayGain starts unticked;
    // ReplayGainEnablesTheAlbumOptionAndKeepsItsTick shows the link.
    EXPECT_FALSE(M(L"chkAlbum").Enabled());
    EXPECT_TRUE(M(L"txtCuesheet").Enabled());
    EXPECT_EQ(M(L"txtCuesheet").Text(), L"");
    // The cue sheet field stays enabled but is painted with button-face text on a button-face
    // background, so it looks blank while chkCuesheet is unticked.
    const Colours cue = EditColours(M(L"txtCuesheet").hwnd());
    EXPECT_EQ(cue.back, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(cue.text, GetSysColor(COLOR_BTNFACE));  // grey and blank-looking
    EXPECT_EQ(M(L"txtPath").Text(), L"<< same as input directory >>");
    EXPECT_FALSE(IsTopmost(main.hwnd()));
    EXPECT_EQ(main.FileList().RowCount(), 0);
}

TEST_F(MainWindowTest, ControlsCarryTheirCaptionsAndTooltips) {
    auto& main = StartMain();
    // One row per control: its name, the caption it must show, and its tooltip; a null tooltip
    // means the control must have none, which TooltipText reports as an empty string.
    const struct {
        const wchar_t* name;
        const wchar_t* caption;
        const wchar_t* tooltip;  // null: none
    } table[] = {
        {L"cmdAdd", L"添加文件", L"添加所有文件到列表"},
        {L"cmdRmv", L"移除", L"从列表移除选定文件"},
        {L"cmdClear", L"清除", L"清除列表内容"},
        {L"chkOntop", L"总在最前", L"钉住 '总在最前'"},
        {L"cmdHelp", L"帮助", L" FLAC 设置帮助"},
        {L"cmdAbout", L"关于", L"关于 Sonorell"},
        {L"cmdTag", L"标签.", L"标签设置"},
        {L"Command2", L"指纹信息", L"输出 FLAC 指纹"},
        {L"cmdTest", L"测试", L"测试 FLAC 文件完整性"},
        {L"cmdDecode", L"解码", nullptr},
        {L"cmdGo", L"编码", nullptr},
        {L"Label1", L"级别:", nullptr},
        {L"chkVerify", L"检查", L"检查编码进程"},
        {L"chkTag", L"标签", nullptr},
        {L"chkReplayGain", L"播放完成", nullptr},
        {L"chkAlbum", L"把所有文件视为同一专辑", nullptr},
        {L"chkAlign", L"排列行范围", L"确保列表中的所有文件顺序正确!"},
        {L"chkCuesheet", L"提示:", nullptr},
        {L"chkDelInput", L"删除输入文件", L"谨慎使用!"},
        {L"chkOgg", L"Ogg-FLAC", nullptr},
        {L"lblJobs", L"同时处理:", nullptr},
        {L"chkErrors", L"检测错误", nullptr},
        {L"Command1", L"...", L"浏览选择输出文件夹"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        const HWND control = M(row.name).hwnd();
        EXPECT_EQ(TextOf(control), row.caption);
        EXPECT_EQ(TooltipText(main, control), row.tooltip ? row.tooltip : L"");
    }
    // The frames' captions are their group boxes' texts.
    const struct {
        const wchar_t* frame;
        const wchar_t* caption;
    } frames[] = {
        {L"Frame1", L"编码选项"}, {L"Frame3", L"综合选项"}, {L"Frame4", L"解码选项"}, {L"Frame2", L"输出文件夹"}};
    for (const auto& f : frames) {
        // A frame's caption is held by its group box, the frame's child with id 0xFFFF; a missing
        // box stops the test at once rather than reading text from a null window.
        HWND box = GetDlgItem(M(f.frame).hwnd(), 0xFFFF);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box), f.caption);
    }

    // The file list: report view, one column "文件", several rows
    // selectable, takes dropped files.
    const HWND list = main.FileList().hwnd();
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    // LVS_TYPEMASK isolates the view bits, which must say report view; LVS_SINGLESEL being clear
    // allows several rows to be selected at once.
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(style & LVS_SINGLESEL, 0);
    EXPECT_NE(GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The header must hold exactly one column; its title is then read through a 32-character
    // buffer and compared.
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1);
    wchar_t title[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = 32;
    SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(title, L"文件");

    // chkOntop is a check box drawn as a push button; txtLevel is bold and
    // centred.
    EXPECT_NE(GetWindowLongPtrW(M(L"chkOntop").hwnd(), GWL_STYLE) & BS_PUSHLIKE, 0);
    EXPECT_NE(GetWindowLongPtrW(M(L"txtLevel").hwnd(), GWL_STYLE) & ES_CENTER, 0);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(M(L"txtLevel").hwnd(), WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_GE(font.lfWeight, FW_BOLD);

    // cmbJobs: a list to choose from, no text of its own to type.
    EXPECT_EQ(GetWindowLongPtrW(M(L"cmbJobs").hwnd(), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(TooltipText(main, M(L"cmbJobs").hwnd()), L"同时编码、解码或测试的文件数");
}

TEST_F(MainWindowTest, CaptionsFitTheirControls) {
    StartMain();
    // Width a check box's square and the gap after it take beside the caption, in pixels.
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;  // a check box's square and gap
    for (const wchar_t* name :
         {L"Label1", L"chkVerify", L"chkTag", L"chkReplayGain", L"chkAlbum", L"chkAlign", L"chkCuesheet",
          L"chkDelInput", L"chkOgg", L"lblJobs", L"chkErrors", L"cmdAdd", L"cmdTest", L"Command2", L"chkOntop"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const HWND c = M(name).hwnd();
        // Names starting with "chk" are check boxes and need room for the square; chkOntop is
        // push-like and has none. For example, if the square is 13 pixels wide, an 80-pixel
        // caption needs a client width of at least 97.
        const bool check = std::wstring(name).rfind(L"chk", 0) == 0 && std::wstring(name) != L"chkOntop";
        EXPECT_LE(TextExtent(c).cx + (check ? box : 0), ClientRect(c).right);
    }
}

TEST_F(MainWindowTest, TheKeyboardOrderFollowsTheDesign) {
    auto& main = StartMain();
    const wchar_t* const order[] = {
        L"lvMp3",  L"cmdAdd",        L"cmdRmv",    L"cmdClear",  L"chkOntop",    L"cmdHelp",     L"cmdAbout",
        L"cmdTag", L"Command2",      L"cmdTest",   L"cmdDecode", L"cmdGo",       L"Slider1",     L"chkVerify",
        L"chkTag", L"chkReplayGain", L"chkAlbum",  L"chkAlign",  L"chkCuesheet", L"txtCuesheet", L"chkDelInput",
        L"chkOgg", L"cmbJobs",       L"chkErrors", L"txtPath",   L"Command1"};
    // chkAlbum is skipped while disabled; enable it so the whole order shows.
    Click(M(L"chkReplayGain"));
    HWND at = M(order[0]).hwnd();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Each step starts from the expected control rather than the one just found, so one wrong
        // link is reported alone instead of shifting every later comparison.
        at = GetNextDlgTabItem(main.hwnd(), at, FALSE);
        EXPECT_EQ(at, M(order[i]).hwnd()) << "after " << std::string(order[i - 1], order[i - 1] + wcslen(order[i - 1]));
        at = M(order[i]).hwnd();
    }
}

// A control's name and its designed rectangle in twips, read as left, top, width and height
// relative to its parent.
struct Expected {
    const wchar_t* name;
    ui::TwipsRect place;
};

// Each edge is converted from twips separately rather than width and height, so the expected
// pixels match controls whose edges were rounded the same way.
void ExpectPlaced(ui::FormWindow& window, const Expected& e) {
    SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
    ui::UiControl* c = window.FindControl(e.name);
    ASSERT_NE(c, nullptr);
    const RECT r = PlaceInParent(c->hwnd());
    const std::wstring name(e.name);
    // Where the output folder's placeholder does not fit its field in this
    // font, the field takes the room it lacks from the browse button: their
    // meeting point may move right, the outer edges stay as designed.
    if (name == L"Command1") {
        EXPECT_GE(r.left, Px(e.place.left));
    } else {
        EXPECT_EQ(r.left, Px(e.place.left));
    }
    EXPECT_EQ(r.top, Px(e.place.top));
    // Each edge is rounded on its own, so neighbours meet at every scale.
    if (name == L"txtPath") {
        EXPECT_GE(r.right, Px(e.place.left + e.place.width));
        const RECT browse = PlaceInParent(window.FindControl(L"Command1")->hwnd());
        EXPECT_LT(r.right, browse.left);
    } else {
        EXPECT_EQ(r.right, Px(e.place.left + e.place.width));
    }
    // The bottoms of cmbGenre and cmbJobs are left unchecked; their other three edges are still
    // compared.
    if (std::wstring(e.name) != L"cmbGenre" && std::wstring(e.name) != L"cmbJobs") {
        EXPECT_EQ(r.bottom, Px(e.place.top + e.place.height));
    }
}

TEST_F(MainWindowTest, BelowTheMinimumItSnapsBackAndEverythingStandsWhereTheDesignPutsIt) {
    auto& main = StartMain();
    RECT before{};
    GetWindowRect(main.hwnd(), &before);
    // A size far below the minimum is requested; SWP_NOMOVE and SWP_NOZORDER keep the position and
    // stacking order so only the size changes.
    SetWindowPos(main.hwnd(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    // The sizing and layout messages are handled before anything is measured.
    Pump();
    RECT r{};
    GetWindowRect(main.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, Px(ui::kMainMinWidth));
    EXPECT_EQ(r.bottom - r.top, Px(ui::kMainMinHeight));

    // At exactly the minimum: the list 4900 x 2050, Frame2 3015 wide,
    // txtPath 2375 wide, Command1 at 2535; the rest as designed.
    const Expected places[] = {
        {L"lvMp3", {60, 60, 4900, 2050}},           {L"Frame2", {2960, 4190, 3015, 700}},
        {L"txtPath", {120, 260, 2375, 315}},        {L"Command1", {2535, 260, 400, 315}},
        {L"cmdAdd", {5040, 60, 915, 375}},          {L"cmdRmv", {5040, 435, 915, 375}},
        {L"cmdClear", {5040, 810, 915, 375}},       {L"chkOntop", {5040, 1185, 915, 375}},
        {L"cmdHelp", {5040, 1560, 915, 375}},       {L"cmdAbout", {5040, 1935, 915, 375}},
        {L"cmdTag", {5040, 2310, 915, 375}},        {L"Command2", {5040, 2685, 915, 375}},
        {L"cmdTest", {5040, 3060, 915, 375}},       {L"cmdDecode", {5040, 3435, 915, 375}},
        {L"cmdGo", {5040, 3810, 915, 375}},         {L"Frame1", {60, 2180, 2800, 2710}},
        {L"Frame3", {2960, 2180, 1975, 1240}},      {L"Frame4", {2960, 3480, 1975, 630}},
        {L"txtLevel", {600, 280, 350, 285}},        {L"Slider1", {1000, 320, 1600, 255}},
        {L"chkVerify", {120, 700, 800, 195}},       {L"chkTag", {120, 1000, 1000, 195}},
        {L"chkReplayGain", {120, 1300, 1150, 195}}, {L"chkAlbum", {360, 1600, 2415, 195}},
        {L"chkAlign", {120, 1950, 2300, 195}},      {L"chkCuesheet", {120, 2320, 1020, 195}},
        {L"txtCuesheet", {1150, 2260, 1530, 315}},  {L"chkDelInput", {120, 280, 1700, 195}},
        {L"chkOgg", {120, 580, 1335, 195}},         {L"chkErrors", {120, 280, 1695, 195}},
        {L"lblJobs", {120, 910, 985, 195}},         {L"cmbJobs", {1135, 850, 720, 315}},
    };
    // Each entry gives left, top, width and height in twips within its parent. For example,
    // txtPath ends at 120 + 2375 = 2495, and Command1 starts at 2535, leaving 40 twips between
    // them.
    for (const Expected& e : places) ExpectPlaced(main, e);
    // Each control sits in its frame.
    EXPECT_EQ(GetParent(M(L"txtPath").hwnd()), M(L"Frame2").hwnd());
    EXPECT_EQ(GetParent(M(L"chkErrors").hwnd()), M(L"Frame4").hwnd());
    EXPECT_EQ(GetParent(M(L"chkOgg").hwnd()), M(L"Frame3").hwnd());
    EXPECT_EQ(GetParent(M(L"cmbJobs").hwnd()), M(L"Frame3").hwnd());
    EXPECT_EQ(GetParent(M(L"lblJobs").hwnd()), M(L"Frame3").hwnd());
    EXPECT_EQ(GetParent(M(L"Slider1").hwnd()), M(L"Frame1").hwnd());

    // The column fills the list.
    const HWND list = main.FileList().hwnd();
    // The single column's width must equal the list's client width, so no empty strip or
    // horizontal scroll appears.
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), ClientRect(list).right);
}

TEST_F(MainWindowTest, MaximisingWidensTheListAndMovesTheButtonsAndFrames) {
    auto& main = StartMain();
    ShowWindow(main.hwnd(), SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(IsZoomed(main.hwnd()));
    RECT r{};
    GetWindowRect(main.hwnd(), &r);
    // The maximised outer size in twips feeds the same layout calculation the window uses, so
    // expected positions follow from the real screen size.
    const double W = main.OuterWidthTwips(), H = main.OuterHeightTwips();
    // With at least 1000 twips beyond the minimum width, the maximised layout differs measurably
    // from the minimum one.
    ASSERT_GT(W, ui::kMainMinWidth + 1000);
    const ui::MainLayout l = ui::ComputeMainLayout(W, H);
    const RECT list = PlaceInParent(main.FileList().hwnd());
    EXPECT_EQ(list.right - list.left, Px(l.listWidth));
    EXPECT_EQ(list.bottom - list.top, Px(l.listHeight));
    for (const wchar_t* button : {L"cmdAdd", L"cmdRmv", L"cmdClear", L"chkOntop", L"cmdHelp", L"cmdAbout", L"cmdTag",
                                  L"Command2", L"cmdTest", L"cmdDecode", L"cmdGo"}) {
        EXPECT_EQ(PlaceInParent(M(button).hwnd()).left, Px(l.buttonLeft));
    }
    EXPECT_EQ(PlaceInParent(M(L"Frame1").hwnd()).top, Px(l.frame1Top));
    EXPECT_EQ(PlaceInParent(M(L"Frame3").hwnd()).top, Px(l.frame3Top));
    EXPECT_EQ(PlaceInParent(M(L"Frame4").hwnd()).top, Px(l.frame4Top));
    const RECT frame2 = PlaceInParent(M(L"Frame2").hwnd());
    EXPECT_EQ(frame2.top, Px(l.frame2Top));
    EXPECT_EQ(frame2.right - frame2.left, Px(l.frame2Width));
    // Only the frames' tops and Frame2's width follow the layout; their left edges stay at the
    // designed 2960 and 60 twips.
    EXPECT_EQ(frame2.left, Px(2960));  // frames keep their left edges
    EXPECT_EQ(PlaceInParent(M(L"Frame1").hwnd()).left, Px(60));
    const RECT path = PlaceInParent(M(L"txtPath").hwnd());
    EXPECT_EQ(path.right - path.left, Px(l.pathWidth));
    EXPECT_EQ(PlaceInParent(M(L"Command1").hwnd()).left, Px(l.browseLeft));
    // Everything stays inside the window.
    EXPECT_LE(PlaceInParent(M(L"cmdGo").hwnd()).right, ClientRect(main.hwnd()).right);
    EXPECT_LE(frame2.bottom, ClientRect(main.hwnd()).bottom);
    const HWND lv = main.FileList().hwnd();
    EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), ClientRect(lv).right);

    // Minimised: the layout is left alone.
    ShowWindow(main.hwnd(), SW_MINIMIZE);
    Pump();
    EXPECT_EQ(PlaceInParent(M(L"cmdGo").hwnd()).left, Px(l.buttonLeft));
}

TEST_F(MainWindowTest, ReplayGainEnablesTheAlbumOptionAndKeepsItsTick) {
    StartMain();
    auto& gain = M<CheckBox>(L"chkReplayGain");
    auto& album = M<CheckBox>(L"chkAlbum");
    Click(gain);
    EXPECT_TRUE(album.Enabled());
    Click(album);
    EXPECT_EQ(album.Value(), 1);
    // Unticking ReplayGain disables chkAlbum but leaves its tick, and the settings read at that
    // moment still report sameAlbum as true.
    Click(gain);
    EXPECT_EQ(gain.Value(), 0);
    EXPECT_FALSE(album.Enabled());
    EXPECT_EQ(album.Value(), 1);
    EXPECT_TRUE(Main().ReadSettings().sameAlbum);
}

TEST_F(MainWindowTest, TheSliderShowsItsLevelAndTheJobReadsIt) {
    StartMain();
    const HWND slider = M(L"Slider1").hwnd();
    for (int level : {8, 0, 3}) {
        // TBM_SETPOS moves the thumb without notifying the parent, so the WM_HSCROLL the slider
        // would send is sent by hand; the settings carry the level as text.
        SendMessageW(slider, TBM_SETPOS, TRUE, level);
        SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, level),
                     reinterpret_cast<LPARAM>(slider));
        EXPECT_EQ(M(L"txtLevel").Text(), std::to_wstring(level));
        EXPECT_EQ(Main().ReadSettings().level, std::to_wstring(level));
    }
    // The keyboard moves it one level at a time.
    SetFocus(slider);
    // Starting from level 3, one press of the right arrow must move exactly one step, to 4.
    SendMessageW(slider, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(slider, WM_KEYUP, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(M(L"txtLevel").Text(), L"4");
}

TEST_F(MainWindowTest, AlwaysOnTopFollowsTheButton) {
    auto& main = StartMain();
    auto& onTop = M<CheckBox>(L"chkOntop");
    Click(onTop);
    EXPECT_EQ(onTop.Value(), 1);
    EXPECT_TRUE(IsTopmost(main.hwnd()));
    Click(onTop);
    EXPECT_FALSE(IsTopmost(main.hwnd()));
}

TEST_F(MainWindowTest, TheCueSheetFieldGreysOutWithoutLosingItsText) {
    StartMain();
    auto& cue = M(L"txtCuesheet");
    SendMessageW(cue.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"album.cue"));
    Click(M(L"chkCuesheet"));
    // Ticked, the field uses the normal window colours and brush.
    Colours c = EditColours(cue.hwnd());
    EXPECT_EQ(c.back, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(c.text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(c.brush, GetSysColorBrush(COLOR_WINDOW));
    Click(M(L"chkCuesheet"));
    // Unticked, text, background and brush all turn to button face; the field stays enabled and
    // keeps its text.
    c = EditColours(cue.hwnd());
    EXPECT_EQ(c.back, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.text, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.brush, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_TRUE(cue.Enabled());
    EXPECT_EQ(cue.Text(), L"album.cue");
}

// Presses and releases the left button at client point (5, 5), as a mouse click inside the edit
// would.
void ClickInto(HWND edit) {
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST_F(MainWindowTest, TheOutputFolderPlaceholderMakesWayAndComesBack) {
    auto& main = StartMain();
    auto& path = M(L"txtPath");
    const std::wstring placeholder = L"<< same as input directory >>";
    // The mouse over the placeholder leaves the tooltip alone.
    SendMessageW(path.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(TooltipText(main, path.hwnd()), L"");

    // Clicking into the placeholder empties the field and gives it focus; leaving it empty puts
    // the placeholder back.
    ClickInto(path.hwnd());
    EXPECT_EQ(path.Text(), L"");
    EXPECT_EQ(GetFocus(), path.hwnd());
    SetFocus(main.FileList().hwnd());
    EXPECT_EQ(path.Text(), placeholder);

    ClickInto(path.hwnd());
    const std::wstring typed = L"D:\\音乐\\输出 folder with a long name\\";
    SendMessageW(path.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    SetFocus(main.FileList().hwnd());
    EXPECT_EQ(path.Text(), typed);
    // Only the exact placeholder text is cleared on entry, so a typed folder survives a later
    // click.
    ClickInto(path.hwnd());  // a folder is not the placeholder: it stays
    EXPECT_EQ(path.Text(), typed);
    SendMessageW(path.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // Once a folder is entered, hovering shows the full path as the tooltip, and the job settings
    // read the same text.
    EXPECT_EQ(TooltipText(main, path.hwnd()), typed);
    EXPECT_EQ(Main().ReadSettings().outputFolder, typed);
}

TEST_F(MainWindowTest, TheBrowseButtonPutsTheChosenFolderInAndCancelChangesNothing) {
    StartMain();
    // Wine's browser cannot select a folder under the temporary folder, so
    // the chosen folder lies on C: (in this run's own prefix).
    CreateDirectoryW(L"C:\\sonorell-out", nullptr);
    const std::wstring out = FreshDir(L"C:\\sonorell-out\\输出 Out");
    auto& path = M(L"txtPath");
    std::wstring prompt;
    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND browser = WaitForDialog(thread);
            ASSERT_NE(browser, nullptr);
            EnumChildWindows(
                browser,
                [](HWND child, LPARAM p) -> BOOL {
                    // The enumeration callback is a captureless lambda, so it converts to the
                    // callback type; it records the prompt when a child shows it and keeps
                    // enumerating.
                    if (TextOf(child) == L"选择一个输出目录") *reinterpret_cast<std::wstring*>(p) = TextOf(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&prompt));
            EXPECT_TRUE(SelectFolderInBrowser(browser, out));
            // OK is posted, not sent, so this thread does not block inside the browser's own
            // handling.
            PostMessageW(browser, WM_COMMAND, IDOK, 0);
        },
        [&] { Click(M(L"Command1")); });
    EXPECT_EQ(prompt, L"选择一个输出目录");
    // The chosen folder is written with a trailing backslash.
    EXPECT_EQ(path.Text(), out + L"\\");

    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND browser = WaitForDialog(thread);
            ASSERT_NE(browser, nullptr);
            // Cancelling must leave the previously chosen folder in the field.
            PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { Click(M(L"Command1")); });
    EXPECT_EQ(path.Text(), out + L"\\");
}

TEST_F(MainWindowTest, JobSettingsAreReadFromTheControlsAtThatMoment) {
    StartMain();
    for (const wchar_t* name : {L"chkVerify", L"chkAlign", L"chkOgg", L"chkDelInput", L"chkErrors", L"chkCuesheet"}) {
        Click(M(name));
    }
    // Surrounding spaces are kept: the settings carry the cue sheet name exactly as typed.
    SendMessageW(M(L"txtCuesheet").hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"  a.cue "));
    const JobSettings s = Main().ReadSettings();
    EXPECT_TRUE(s.verify);
    EXPECT_TRUE(s.sectorAlign);
    EXPECT_TRUE(s.ogg);
    EXPECT_TRUE(s.deleteInput);
    EXPECT_TRUE(s.decodeThroughErrors);
    EXPECT_TRUE(s.useCuesheet);
    EXPECT_FALSE(s.replayGain);
    EXPECT_FALSE(s.tagFiles);
    EXPECT_EQ(s.cuesheetFile, L"  a.cue ");
    EXPECT_EQ(s.outputFolder, L"<< same as input directory >>");
    // With tagging off, reading the settings must not load the tag dialog.
    EXPECT_EQ(Main().LoadedTagDialog(), nullptr);  // not tagging: the dialog stays unloaded
}

// The items of a combo box's list, top to bottom.
std::vector<std::wstring> ItemsOf(HWND combo) {
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The string is sized to the item's length; CB_GETLBTEXT also writes a terminating null,
        // which std::wstring has room for past its size.
        std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(item);
    }
    return items;
}

// The counts "1" to "top" as text, in order; empty when top is below 1.
std::vector<std::wstring> OneUpTo(int top) {
    std::vector<std::wstring> counts;
    for (int n = 1; n <= top; ++n) counts.push_back(std::to_wstring(n));
    return counts;
}

TEST_F(MainWindowTest, TheJobsListOffersOneUpToTheProcessorsAndStartsAtAllOfThem) {
    // Processors are counted across every processor group, the same count the jobs list is
    // expected to offer.
    const int processors = static_cast<int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    ASSERT_GE(processors, 1);
    StartMain();
    EXPECT_EQ(ItemsOf(M(L"cmbJobs").hwnd()), OneUpTo(processors));
    EXPECT_EQ(TextOf(M(L"cmbJobs").hwnd()), std::to_wstring(processors));
    EXPECT_EQ(Main().ReadSettings().jobs, processors);
    // Closing leaves a state file; deleting it makes the next start a first start again, so the
    // jobs list takes its default instead of the saved choice.
    CloseMain();

    // A machine with more processors offers more, and starts at all of them.
    ASSERT_TRUE(DeleteFileW(StateFile().c_str()));
    StartMain(12);
    EXPECT_EQ(ItemsOf(M(L"cmbJobs").hwnd()), OneUpTo(12));
    EXPECT_EQ(TextOf(M(L"cmbJobs").hwnd()), L"12");
    EXPECT_EQ(Main().ReadSettings().jobs, 12);
    // The label stands to the left of the list, on its line.
    const RECT label = PlaceInParent(M(L"lblJobs").hwnd()), list = PlaceInParent(M(L"cmbJobs").hwnd());
    EXPECT_LT(label.right, list.left);
    // Sums of top and bottom are twice the vertical centres, so halving their difference gives how
    // far apart the centres are; it must be at most 30 twips.
    EXPECT_LE(std::abs((label.top + label.bottom) - (list.top + list.bottom)) / 2, Px(30));
}

TEST_F(MainWindowTest, TheChosenNumberOfFilesAtOnceReachesTheJob) {
    StartMain(8);
    const HWND jobs = M(L"cmbJobs").hwnd();
    SetFocus(jobs);
    auto key = [&](WPARAM k) {
        SendMessageW(jobs, WM_KEYDOWN, k, 0);
        SendMessageW(jobs, WM_KEYUP, k, 0);
        Pump();
    };
    // A typed digit chooses its count, the arrow keys step, Home and End go
    // to either end; every job started then reads the choice.
    SendMessageW(jobs, WM_CHAR, L'3', 0);
    Pump();
    EXPECT_EQ(TextOf(jobs), L"3");
    EXPECT_EQ(Main().ReadSettings().jobs, 3);
    key(VK_UP);
    EXPECT_EQ(Main().ReadSettings().jobs, 2);
    key(VK_HOME);  // one file after another
    EXPECT_EQ(TextOf(jobs), L"1");
    EXPECT_EQ(Main().ReadSettings().jobs, 1);
    key(VK_END);
    EXPECT_EQ(Main().ReadSettings().jobs, 8);
    // At the last item, the down arrow stays at 8 because there is no higher item.
    key(VK_DOWN);  // nothing beyond the processors
    EXPECT_EQ(TextOf(jobs), L"8");
    EXPECT_EQ(Main().ReadSettings().jobs, 8);
}

TEST_F(MainWindowTest, AJobThatRefusesSaysSoInAMessageBoxWithTheProgramsTitle) {
    StartMain();
    std::wstring caption, text;
    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND box = WaitForDialog(thread);
            ASSERT_NE(box, nullptr);
            caption = TextOf(box);
            text = MessageBoxText(box);
            // The message box is dismissed with OK so the click on cmdTest can return.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        [&] { Click(M(L"cmdTest")); });
    EXPECT_EQ(caption, L"Sonorell");
    EXPECT_FALSE(text.empty());
}

}  // namespace
}  // namespace sonorell::testing
