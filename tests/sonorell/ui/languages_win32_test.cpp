// Sonorell's windows in each language: every text shown is the table's, the
// language a start picks, the user's choice through the system menu; and at
// the screen's scale of the run (LogPixels of its prefix) every control's
// text fits its control and no two controls overlap.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/ui_language_win32.h"
#include "common/ui_texts.h"
#include "sonorell/ui/about_box_win32.h"
#include "sonorell/ui/layouts.h"
#include "sonorell/ui/twips.h"
#include "sonorell/ui/tag_dialog_win32.h"
#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"

namespace sonorell::testing {
namespace {

using common::TextId;

struct Shown {
    const wchar_t* control;
    TextId text;
};

const Shown kMainTexts[] = {
    {L"cmdAdd", TextId::kAddFiles},
    {L"cmdRmv", TextId::kRemove},
    {L"cmdClear", TextId::kClear},
    {L"chkOntop", TextId::kOnTop},
    {L"cmdHelp", TextId::kHelp},
    {L"cmdAbout", TextId::kAbout},
    {L"cmdTag", TextId::kTags},
    {L"Command2", TextId::kFingerprints},
    {L"cmdTest", TextId::kTest},
    {L"cmdDecode", TextId::kDecode},
    {L"cmdGo", TextId::kEncode},
    {L"chkVerify", TextId::kVerify},
    {L"chkTag", TextId::kTag},
    {L"chkReplayGain", TextId::kReplayGain},
    {L"chkAlbum", TextId::kSameAlbum},
    {L"chkAlign", TextId::kSectorAlign},
    {L"chkCuesheet", TextId::kCuesheet},
    {L"Label1", TextId::kLevel},
    {L"chkDelInput", TextId::kDeleteInput},
    {L"chkErrors", TextId::kDecodeThroughErrors},
    {L"lblJobs", TextId::kJobs},
};
const Shown kMainFrames[] = {
    {L"Frame1", TextId::kEncodingOptions},
    {L"Frame3", TextId::kGeneralOptions},
    {L"Frame4", TextId::kDecodingOptions},
    {L"Frame2", TextId::kOutputFolder},
};
const Shown kMainTips[] = {
    {L"cmdAdd", TextId::kAddFilesTip},       {L"cmdRmv", TextId::kRemoveTip},
    {L"cmdClear", TextId::kClearTip},        {L"chkOntop", TextId::kOnTopTip},
    {L"cmdHelp", TextId::kHelpTip},          {L"cmdAbout", TextId::kAboutTip},
    {L"cmdTag", TextId::kTagsTip},           {L"Command2", TextId::kFingerprintsTip},
    {L"cmdTest", TextId::kTestTip},          {L"chkVerify", TextId::kVerifyTip},
    {L"chkAlign", TextId::kSectorAlignTip},  {L"chkDelInput", TextId::kDeleteInputTip},
    {L"Command1", TextId::kBrowseOutputTip}, {L"cmbJobs", TextId::kJobsTip},
};
const Shown kTagTexts[] = {
    {L"optAuto", TextId::kSchemeAuto},
    {L"optCustom", TextId::kSchemeCustom},
    {L"chkCaps", TextId::kCaps},
    {L"chkCapsFirst", TextId::kCapsFirst},
    {L"cmdClear", TextId::kClearAllFields},
    {L"Label2", TextId::kArtist},
    {L"Label3", TextId::kAlbum},
    {L"Label4", TextId::kYear},
    {L"Label5", TextId::kGenre},
    {L"Label6", TextId::kComment},
    {L"cmdOK", TextId::kOk},
    {L"cmdCancel", TextId::kCancel},
};

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A frame's caption is its group box's text.
std::wstring FrameCaption(HWND frame) {
    return TextOf(GetDlgItem(frame, 0xFFFF));
}

std::wstring ListHeader(HWND list) {
    wchar_t text[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 64;
    SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return text;
}

class LanguageTest : public UiTest {
protected:
    void TearDown() override {
        common::SetCurrentLanguage(0);
        UiTest::TearDown();
    }
};

TEST_F(LanguageTest, EveryTextOfEveryWindowIsTheTablesInEachLanguage) {
    for (int language = 0; language < common::LanguageCount(); ++language) {
        SCOPED_TRACE(Narrow(common::Languages()[language].code));
        common::SetCurrentLanguage(language);
        auto text = [&](TextId id) { return common::TextIn(language, id); };
        {
            ui::MainWindow main(Ini());
            ASSERT_TRUE(main.Load());
            EXPECT_EQ(TextOf(main.hwnd()), L"Sonorell");
            for (const Shown& s : kMainTexts) {
                EXPECT_FALSE(text(s.text).empty()) << Narrow(s.control);
                EXPECT_EQ(Ctl(main, s.control).Text(), text(s.text)) << Narrow(s.control);
            }
            for (const Shown& s : kMainFrames) {
                EXPECT_EQ(FrameCaption(Ctl(main, s.control).hwnd()), text(s.text)) << Narrow(s.control);
            }
            for (const Shown& s : kMainTips) {
                EXPECT_EQ(TooltipText(main, Ctl(main, s.control).hwnd()), text(s.text)) << Narrow(s.control);
            }
            EXPECT_EQ(ListHeader(Ctl(main, L"lvMp3").hwnd()), text(TextId::kFileColumn));
            main.Destroy();
        }
        {
            ui::TagDialog tag(Ini());
            ASSERT_TRUE(tag.Load(nullptr, false));
            EXPECT_EQ(TextOf(tag.hwnd()), text(TextId::kTagDialogTitle));
            for (const Shown& s : kTagTexts) {
                EXPECT_EQ(Ctl(tag, s.control).Text(), text(s.text)) << Narrow(s.control);
            }
            EXPECT_EQ(FrameCaption(Ctl(tag, L"Frame2").hwnd()), text(TextId::kSchemeFrame));
            EXPECT_EQ(TooltipText(tag, Ctl(tag, L"optCustom").hwnd()), text(TextId::kSchemeLegend));
            EXPECT_EQ(TooltipText(tag, Ctl(tag, L"txtScheme").hwnd()), text(TextId::kSchemeLegend));

            // The message of the dialog's one check.
            tag.Show();
            Pump();
            Click(Ctl(tag, L"optCustom"));
            std::wstring message;
            WhileAnsweringOn(
                [&](DWORD thread) {
                    HWND box = WaitForDialog(thread);
                    ASSERT_NE(box, nullptr);
                    message = MessageBoxText(box);
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                },
                [&] { Click(Ctl(tag, L"cmdOK")); });
            EXPECT_EQ(message, text(TextId::kSchemeMissing));
            tag.Destroy();
        }
        {
            ui::AboutBox about(false);
            ASSERT_TRUE(about.Load(nullptr));
            EXPECT_EQ(TextOf(about.hwnd()), text(TextId::kAboutTitle));
            EXPECT_EQ(Ctl(about, L"lblDescription", 0).Text(), text(TextId::kAboutAuthor));
            EXPECT_EQ(Ctl(about, L"lblDescription", 2).Text(), text(TextId::kAboutTagAuthor));
            EXPECT_EQ(TooltipText(about, Ctl(about, L"lblDescription", 0).hwnd()), text(TextId::kAboutAuthorTip));
            EXPECT_EQ(TooltipText(about, Ctl(about, L"lblDescription", 1).hwnd()), text(TextId::kAboutMailTip));
            EXPECT_EQ(TooltipText(about, Ctl(about, L"lblDescription", 2).hwnd()), text(TextId::kAboutTagAuthorTip));
            EXPECT_EQ(TooltipText(about, Ctl(about, L"Picture2").hwnd()), text(TextId::kAboutFlacTip));
            about.Destroy();
        }
    }
}

// LANG of the run decides the display language: EXPECT_START_LANGUAGE
// names the language a start without a choice picks there.
TEST_F(LanguageTest, TheDisplayLanguagePicksTheStartAndAStoredChoiceOverridesIt) {
    const char* expected = std::getenv("EXPECT_START_LANGUAGE");
    ASSERT_NE(expected, nullptr);
    const int fromSystem = common::LanguageByCode(std::wstring(expected, expected + strlen(expected)));
    ASSERT_GE(fromSystem, 0);
    EXPECT_EQ(common::StartLanguage(StateFile()), fromSystem) << "no state file yet";
    EXPECT_EQ(common::StartLanguage(L""), fromSystem);
    for (int chosen = 0; chosen < common::LanguageCount(); ++chosen) {
        WritePrivateProfileStringW(common::kLanguageChoiceSection, common::kLanguageChoiceKey,
                                   common::Languages()[chosen].code, StateFile().c_str());
        EXPECT_EQ(common::StartLanguage(StateFile()), chosen);
    }
}

TEST_F(LanguageTest, TheSystemMenuChoiceIsKeptUnderAKeyOfItsOwnAndTold) {
    common::SetCurrentLanguage(common::LanguageByCode(L"zh"));
    auto& main = StartMain();
    CloseMain();  // a state file with every key the window keeps
    const std::string before = ReadFileAt(StateFile());
    ASSERT_FALSE(before.empty());
    auto& again = StartMain();
    HMENU menu = GetSystemMenu(again.hwnd(), FALSE);
    const int english = common::LanguageByCode(L"en");
    UINT englishCommand = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (common::LanguageOfMenuCommand(id) == english) englishCommand = id;
    }
    ASSERT_NE(englishCommand, 0u) << "no English entry in the system menu";
    EXPECT_EQ(GetMenuState(menu, englishCommand, MF_BYCOMMAND) & MF_CHECKED, 0u);

    std::wstring message;
    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND box = WaitForDialog(thread);
            ASSERT_NE(box, nullptr);
            message = MessageBoxText(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        [&] { SendMessageW(again.hwnd(), WM_SYSCOMMAND, englishCommand, 0); });
    EXPECT_EQ(message, common::TextIn(english, TextId::kLanguageFromNextStart));
    EXPECT_NE(GetMenuState(menu, englishCommand, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(common::StartLanguage(StateFile()), english);
    CloseMain();

    // Every key that was there is there with its value; one section more.
    const std::string after = ReadFileAt(StateFile());
    EXPECT_NE(after.find("[Language]\r\nChoice=en\r\n"), std::string::npos) << after;
    std::string rest = after;
    rest.erase(rest.find("[Language]\r\nChoice=en\r\n"), std::string("[Language]\r\nChoice=en\r\n").size());
    EXPECT_EQ(rest, before);
    (void)main;
}

// --- Fit and overlap at the run's scale -----------------------------------

// Room a check box or option button takes beside its text: the box and the
// gap after it, at the control's scale.
int BoxRoom() {
    return MulDiv(13 + 4, ui::UiControl::Dpi(), 96);
}

bool IsBoxButton(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    if (lstrcmpiW(cls, L"Button") != 0) return false;
    const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) &&
           !(GetWindowLongW(control, GWL_STYLE) & BS_PUSHLIKE);
}

bool IsPushButton(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    if (lstrcmpiW(cls, L"Button") != 0) return false;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
}

bool IsDropDownList(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    return lstrcmpiW(cls, L"ComboBox") == 0 && (GetWindowLongW(control, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
}

// The height of the font's glyphs: its height without the internal leading
// above them, which a control may cut off without losing any of the text.
int GlyphHeight(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

// The widest and the highest of the items of a combo box's list, in the
// combo box's font.
SIZE LargestItem(HWND combo) {
    SIZE largest{};
    HDC dc = GetDC(combo);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        SIZE extent{};
        GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &extent);
        largest.cx = std::max(largest.cx, extent.cx);
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    largest.cy = metrics.tmHeight - metrics.tmInternalLeading;
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    return largest;
}

// Every text-bearing control of `window` (frames' captions included): its
// text, measured in its own font, inside its client area; every item of a
// drop-down list inside the list's closed field, beside its button.
// A drop-down list's items whole: closed, with the few pixels the field
// keeps between its edges and its text (a Western system's digits cut
// "128" to "12" in the files-at-once field); dropped, beside the list's
// scroll bar (the same list cut its counts there too).
void ExpectComboItemsWhole(HWND combo, const std::string& name) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo, &info)) << name;
    EXPECT_LE(LargestItem(combo).cx + MulDiv(6, ui::UiControl::Dpi(), 96), info.rcItem.right - info.rcItem.left)
        << name << ": its closed field";
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    EXPECT_TRUE(IsWindowVisible(info.hwndList)) << name;
    EXPECT_LE(LargestItem(combo).cx + MulDiv(4, ui::UiControl::Dpi(), 96), ClientRect(info.hwndList).right)
        << name << ": its dropped list";
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
}

void ExpectTextsFit(const ui::FormWindow& window, const char* name) {
    for (int i = 0; i < const_cast<ui::FormWindow&>(window).ControlCount(); ++i) {
        auto* c = dynamic_cast<ui::UiControl*>(const_cast<ui::FormWindow&>(window).ControlAt(i));
        if (!c || !c->hwnd()) continue;
        HWND h = c->hwnd();
        if (IsDropDownList(h)) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            ASSERT_TRUE(GetComboBoxInfo(h, &info)) << name << " " << Narrow(c->Name());
            const SIZE item = LargestItem(h);
            EXPECT_GT(SendMessageW(h, CB_GETCOUNT, 0, 0), 0) << name << " " << Narrow(c->Name());
            EXPECT_LE(item.cx, info.rcItem.right - info.rcItem.left) << name << " " << Narrow(c->Name());
            EXPECT_LE(item.cy, info.rcItem.bottom - info.rcItem.top) << name << " " << Narrow(c->Name());
            EXPECT_LE(info.rcItem.right, info.rcButton.left) << name << " " << Narrow(c->Name());
            ExpectComboItemsWhole(h, std::string(name) + " " + Narrow(c->Name()));
            continue;
        }
        if (HWND box = GetDlgItem(h, 0xFFFF)) {  // a frame: its caption over the top edge
            const SIZE extent = TextExtent(box);
            const RECT r = ClientRect(box);
            EXPECT_LE(extent.cx + MulDiv(16, ui::UiControl::Dpi(), 96), r.right)
                << name << " frame " << Narrow(c->Name()) << ": " << Narrow(TextOf(box));
            continue;
        }
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        if (lstrcmpiW(cls, L"Edit") == 0) {
            // A field's text (the output folder's placeholder) whole inside
            // its margins.
            const std::wstring text = TextOf(h);
            if (text.empty()) continue;
            const LRESULT margins = SendMessageW(h, EM_GETMARGINS, 0, 0);
            EXPECT_LE(TextExtent(h).cx + LOWORD(margins) + HIWORD(margins), ClientRect(h).right)
                << name << " " << Narrow(c->Name()) << ": " << Narrow(text);
            continue;
        }
        const bool label =
            lstrcmpiW(cls, L"Static") == 0 && !(GetWindowLongW(h, GWL_STYLE) & (SS_OWNERDRAW | SS_ETCHEDHORZ));
        if (!label && !IsBoxButton(h) && !IsPushButton(h)) continue;
        const std::wstring text = TextOf(h);
        if (text.empty()) continue;
        SIZE extent = TextExtent(h);
        extent.cy = GlyphHeight(h);
        const RECT r = ClientRect(h);
        const int need =
            extent.cx + (IsBoxButton(h) ? BoxRoom() : 0) + (IsPushButton(h) ? MulDiv(6, ui::UiControl::Dpi(), 96) : 0);
        SCOPED_TRACE(std::string(name) + " " + Narrow(c->Name()) + " \"" + Narrow(text) + "\"");
        EXPECT_LE(need, r.right) << "text " << extent.cx << " wide in a control " << r.right << " wide";
        EXPECT_LE(extent.cy, r.bottom) << "text " << extent.cy << " high in a control " << r.bottom << " high";
    }
}

// A control's rectangle in its parent; a frame's box is drawn from the
// middle of its caption line down, so two frames may share the caption band.
RECT DrawnPlace(HWND control) {
    RECT r = PlaceInParent(control);
    if (HWND box = GetDlgItem(control, 0xFFFF)) {
        HDC dc = GetDC(box);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        r.top += metrics.tmHeight / 2;
    }
    return r;
}

// No two sibling controls share a pixel (their rectangles in the parent),
// and a control in a frame stays inside the frame's border.
void ExpectNoOverlap(const ui::FormWindow& window, const char* name) {
    std::vector<ui::UiControl*> all;
    for (int i = 0; i < const_cast<ui::FormWindow&>(window).ControlCount(); ++i) {
        auto* c = dynamic_cast<ui::UiControl*>(const_cast<ui::FormWindow&>(window).ControlAt(i));
        if (c && c->hwnd() && IsWindowVisible(c->hwnd())) all.push_back(c);
    }
    // The frame's etched line: the last pixels of its box on each side.
    const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    for (ui::UiControl* c : all) {
        const HWND parent = GetParent(c->hwnd());
        if (parent == window.hwnd()) continue;
        const RECT r = PlaceInParent(c->hwnd()), frame = ClientRect(parent);
        EXPECT_TRUE(r.left >= edgeX && r.right <= frame.right - edgeX && r.bottom <= frame.bottom - edgeY)
            << name << ": " << Narrow(c->Name()) << " crosses its frame's border";
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (GetParent(all[i]->hwnd()) != GetParent(all[j]->hwnd())) continue;
            // (A drop-down combo box's window is its closed field; its list
            // is a window of its own.)
            const RECT a = DrawnPlace(all[i]->hwnd()), b = DrawnPlace(all[j]->hwnd());
            RECT both{};
            EXPECT_FALSE(IntersectRect(&both, &a, &b))
                << name << ": " << Narrow(all[i]->Name()) << " and " << Narrow(all[j]->Name()) << " overlap";
        }
    }
}

using LayoutFitTest = LanguageTest;

TEST_F(LayoutFitTest, EveryTextFitsAndNothingOverlapsInEachLanguage) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (const char* want = std::getenv("EXPECT_DPI")) EXPECT_EQ(dpi, atoi(want)) << "the prefix's LogPixels";
    EXPECT_EQ(ui::UiControl::Dpi(), dpi);
    for (int language = 0; language < common::LanguageCount(); ++language) {
        SCOPED_TRACE(Narrow(common::Languages()[language].code) + " at " + std::to_string(dpi) + " dpi");
        common::SetCurrentLanguage(language);
        {
            // As on a machine with many processors: the widest counts fit too.
            ui::MainWindow main(Ini(), 128);
            ASSERT_TRUE(main.Load());
            main.Show();
            Pump();
            ExpectTextsFit(main, "frmMain");
            ExpectNoOverlap(main, "frmMain");
            main.Destroy();
        }
        {
            ui::TagDialog tag(Ini());
            ASSERT_TRUE(tag.Load(nullptr, false));
            tag.Show();
            Pump();
            ExpectTextsFit(tag, "frmTag");
            ExpectNoOverlap(tag, "frmTag");
            tag.Destroy();
        }
        {
            ui::AboutBox about(false);
            ASSERT_TRUE(about.Load(nullptr));
            about.Show();
            Pump();
            ExpectTextsFit(about, "frmAbout");
            ExpectNoOverlap(about, "frmAbout");
            about.Destroy();
        }
    }
}

TEST_F(LayoutFitTest, ThePlaceholderTheFileCountsAndTheAboutBoxsLastLineStandWhole) {
    // Also run under a Western locale, whose fonts are wider.
    for (int language = 0; language < common::LanguageCount(); ++language) {
        SCOPED_TRACE(Narrow(common::Languages()[language].code));
        common::SetCurrentLanguage(language);
        {
            ui::MainWindow main(Ini(), 128);
            ASSERT_TRUE(main.Load());
            main.Show();
            Pump();
            const HWND path = main.FindControl(L"txtPath")->hwnd();
            ASSERT_EQ(TextOf(path), kSameAsInputFolder);
            const LRESULT margins = SendMessageW(path, EM_GETMARGINS, 0, 0);
            EXPECT_LE(TextExtent(path).cx + LOWORD(margins) + HIWORD(margins), ClientRect(path).right);
            // The browse button keeps room for its "..." and stays beside it.
            const HWND browse = main.FindControl(L"Command1")->hwnd();
            EXPECT_GE(ClientRect(browse).right, TextExtent(browse).cx + 6);
            EXPECT_LE(PlaceInParent(path).right, PlaceInParent(browse).left);
            ExpectComboItemsWhole(main.FindControl(L"cmbJobs")->hwnd(), "cmbJobs");
            main.Destroy();
        }
        {
            ui::AboutBox about(false);
            ASSERT_TRUE(about.Load(nullptr));
            about.Show();
            Pump();
            const HWND last = about.FindControl(L"lblDescription", 2)->hwnd();
            // Whole, and a margin (4 pixels at least) inside the box's edge.
            EXPECT_GE(ClientRect(last).right, TextExtent(last).cx);
            EXPECT_LE(PlaceInParent(last).right + MulDiv(4, ui::UiControl::Dpi(), 96), ClientRect(about.hwnd()).right);
            about.Destroy();
        }
    }
}

}  // namespace
}  // namespace sonorell::testing

namespace sonorell::testing {
namespace {

// A move to a screen of another scale: Windows sends WM_DPICHANGED with the
// new scale and a suggested rectangle; the window lays itself out again
// there, controls and font in proportion, and back.
using DpiChangeTest = UiTest;

int FontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return std::abs(font.lfHeight);
}

TEST_F(DpiChangeTest, TheWindowLaysItselfOutAgainAtTheNewScale) {
    auto& main = StartMain();
    const int start = ui::UiControl::Dpi();
    const int startFont = FontHeight(M(L"cmdGo").hwnd());
    for (const int dpi : {start * 2, start * 3 / 2, start}) {
        SCOPED_TRACE(dpi);
        RECT window{};
        GetWindowRect(main.hwnd(), &window);
        const int from = ui::UiControl::Dpi();
        RECT suggested{window.left, window.top, window.left + MulDiv(window.right - window.left, dpi, from),
                       window.top + MulDiv(window.bottom - window.top, dpi, from)};
        SendMessageW(main.hwnd(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        Pump();
        EXPECT_EQ(ui::UiControl::Dpi(), dpi);
        RECT now{};
        GetWindowRect(main.hwnd(), &now);
        EXPECT_TRUE(EqualRect(&now, &suggested));
        // A control that does not move with the window's size: at its place in twips.
        const RECT add = PlaceInParent(M(L"chkVerify").hwnd());
        EXPECT_EQ(add.left, ui::TwipsToPixels(120, dpi));
        EXPECT_EQ(add.top, ui::TwipsToPixels(700, dpi));
        EXPECT_NEAR(FontHeight(M(L"cmdGo").hwnd()), MulDiv(startFont, dpi, start), 1);
        EXPECT_NEAR(FontHeight(GetDlgItem(M(L"Frame1").hwnd(), 0xFFFF)), MulDiv(startFont, dpi, start), 1);
        // The layout rules ran for the new size: the button column follows
        // the right edge.
        const ui::MainLayout l = ui::ComputeMainLayout(main.OuterWidthTwips(), main.OuterHeightTwips());
        EXPECT_EQ(PlaceInParent(M(L"cmdGo").hwnd()).left, ui::TwipsToPixels(l.buttonLeft, dpi));
    }
    EXPECT_EQ(ui::UiControl::Dpi(), start);
}

}  // namespace
}  // namespace sonorell::testing
