// frmAbout under Wine: the version line from this program's own version
// resource (sonorell.rc is compiled into the test), centring, the links'
// highlighting, on top with the main window.
#include <windows.h>

#include <cstdio>

#include "sonorell/ui/about_box_win32.h"
#include "sonorell/ui/about_info.h"
#include "sonorell/ui/twips.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"

namespace sonorell::testing {
namespace {

using ui::AboutBox;

// Converts a designed size in twips to pixels at the UI's DPI. A twip is 1/1440 inch, so for
// example 2715 twips at 96 DPI come to 181 pixels.
int Px(double twips) {
    return ui::TwipsToPixels(twips, ui::UiControl::Dpi());
}

// Asks the control for its current font with WM_GETFONT, then reads that font's description back
// into a zero-initialised LOGFONTW.
LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}

// Whether the label, painted now, shows pixels of this colour.
bool ShowsColour(HWND label, COLORREF colour) {
    // The label is repainted synchronously first, so GetPixel reads what the current highlight
    // state draws rather than an earlier picture. The scan stops at the first matching pixel.
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(label);
    const RECT r = ClientRect(label);
    bool found = false;
    for (int y = 0; y < r.bottom && !found; ++y) {
        for (int x = 0; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
    }
    ReleaseDC(label, dc);
    return found;
}

class AboutBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartMain();
    }
    // Each call replaces any box already open. Pump lets the show and paint messages run before
    // the test inspects the window.
    AboutBox& Open(bool onTop = false) {
        about_ = std::make_unique<AboutBox>(onTop);
        EXPECT_TRUE(about_->Load(Main().hwnd()));
        about_->Show();
        Pump();
        return *about_;
    }
    HWND Label(int i) { return about_->FindControl(L"lblDescription", i)->hwnd(); }
    // Imitates the pointer over the label's client area: WM_SETCURSOR with HTCLIENT in the low
    // word of lParam and WM_MOUSEMOVE in the high word.
    void HoverLabel(int i) {
        SendMessageW(Label(i), WM_SETCURSOR, reinterpret_cast<WPARAM>(Label(i)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    // Moves the pointer onto the box itself, away from every label, with both a WM_SETCURSOR and a
    // WM_MOUSEMOVE at client point (2, 2).
    void HoverBackground() {
        SendMessageW(about_->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(about_->hwnd()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        SendMessageW(about_->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    }
    std::unique_ptr<AboutBox> about_;
};

// The version is set once in the build: the about box (through the version
// resource) and the manifest both show it.
TEST_F(AboutBoxTest, TheVersionIsTheOneSetInTheBuild) {
    unsigned major = 0, minor = 0, patch = 0;
    // The build's version must have exactly three numeric parts. A count of 3 from sscanf
    // guarantees that major, minor and patch are all filled before they are compared.
    ASSERT_EQ(std::sscanf(SONORELL_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    auto& about = Open();
    EXPECT_EQ(TextOf(about.FindControl(L"lblVersion")->hwnd()), ui::VersionLine(major, minor, patch));
    HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_TRUE(manifest);
    const std::string xml(static_cast<const char*>(LockResource(LoadResource(nullptr, manifest))),
                          SizeofResource(nullptr, manifest));
    // The manifest carries a four-part version, so the three-part build version is expected there
    // with ".0" appended; for example, 1.0.1 becomes 1.0.1.0.
    EXPECT_NE(xml.find(std::string("name=\"Sonorell\" version=\"") + SONORELL_VERSION + ".0\""), std::string::npos)
        << xml;
}

TEST_F(AboutBoxTest, ShowsTheTitleAndTheVersionOfTheProgramsOwnResource) {
    auto& about = Open();
    EXPECT_EQ(TextOf(about.hwnd()), L"关于");
    EXPECT_EQ(TextOf(about.FindControl(L"lblVersion")->hwnd()), L"version 1.0.1 Vantor edition");
    const HWND title = about.FindControl(L"lblTitle")->hwnd();
    EXPECT_EQ(TextOf(title), L"Sonorell");
    const LOGFONTW font = FontOf(title);
    EXPECT_STREQ(font.lfFaceName, L"Courier New");
    EXPECT_GE(font.lfWeight, FW_BOLD);
    // A negative lfHeight gives the character height. At 96 DPI, MulDiv(1575, 96, 7200) is 151200
    // / 7200 = 21, so the title font is expected at -21 there.
    EXPECT_EQ(font.lfHeight, -MulDiv(1575, ui::UiControl::Dpi(), 7200));
    for (int i = 0; i < 3; ++i) {
        // Indices 0, 1 and 2 of the lblDescription control array map to the author, mail and
        // tagAuthor links, in that order.
        const ui::AboutLink& link = i == 0 ? ui::About().author : i == 1 ? ui::About().mail : ui::About().tagAuthor;
        EXPECT_EQ(TextOf(Label(i)), link.text);
        EXPECT_EQ(TooltipText(about, Label(i)), link.tooltip);
    }
    EXPECT_EQ(TooltipText(about, about.FindControl(L"Picture2")->hwnd()), L"访问 FLAC 网址");
    // rfind with position 0 can only match at the start, so this checks that the address begins
    // with that prefix.
    EXPECT_EQ(ui::About().logoAddress.rfind(L"https://xiph.org/flac", 0), 0u);
    // A fixed dialog frame, no minimise or maximise box, the designed
    // client area.
    const LONG_PTR style = GetWindowLongPtrW(about.hwnd(), GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(GetWindowLongPtrW(about.hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindow(about.hwnd(), GW_OWNER), Main().hwnd());  // kept off the taskbar
    // The client size is compared in pixels derived from the designed twips, so the check holds at
    // any DPI.
    EXPECT_EQ(ClientRect(about.hwnd()).right, Px(2715));
    EXPECT_EQ(ClientRect(about.hwnd()).bottom, Px(2070));
    EXPECT_FALSE(IsTopmost(about.hwnd()));
}

TEST_F(AboutBoxTest, LabelsSizedToTheirTextsShowItWhole) {
    auto& about = Open();
    std::vector<HWND> labels = {about.FindControl(L"lblTitle")->hwnd()};
    for (int i = 0; i < 3; ++i) labels.push_back(Label(i));
    for (HWND label : labels) {
        const std::wstring text = TextOf(label);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        // Each label's client width must reach the width its text needs in the label's own font.
        EXPECT_GE(ClientRect(label).right, TextExtent(label).cx);
        // Inside the box.
        EXPECT_LE(PlaceInParent(label).right, ClientRect(about.hwnd()).right);
    }
    HoverLabel(1);  // underlined, still whole
    EXPECT_GE(ClientRect(Label(1)).right, TextExtent(Label(1)).cx);
}

TEST_F(AboutBoxTest, StandsInTheMiddleOfTheScreenWhereverTheMainWindowIs) {
    // The main window is placed at two positions, one at the screen's origin. Both times the box
    // must be centred on the screen to within one pixel, and it is destroyed before the next
    // round.
    for (const POINT at : {POINT{0, 0}, POINT{700, 500}}) {
        SetWindowPos(Main().hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        auto& about = Open();
        RECT r{};
        GetWindowRect(about.hwnd(), &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        EXPECT_NEAR(r.left, GetSystemMetrics(SM_CXSCREEN) / 2.0 - width / 2.0, 1.0);
        EXPECT_NEAR(r.top, GetSystemMetrics(SM_CYSCREEN) / 2.0 - height / 2.0, 1.0);
        about_.reset();
        Pump();
    }
}

TEST_F(AboutBoxTest, TheCreditLinesLightUpUnderThePointer) {
    auto& about = Open();
    const COLORREF blue = RGB(0, 0, 255);
    ASSERT_FALSE(ShowsColour(Label(1), blue));
    EXPECT_FALSE(FontOf(Label(1)).lfUnderline);

    HoverLabel(1);
    EXPECT_TRUE(about.Highlighted(1));
    EXPECT_TRUE(FontOf(Label(1)).lfUnderline);
    EXPECT_TRUE(ShowsColour(Label(1), blue));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // the hand
    EXPECT_FALSE(about.Highlighted(0));

    // Straight on to another label: that one lights up as well.
    HoverLabel(2);
    EXPECT_TRUE(about.Highlighted(2));
    // Moving straight from label 1 to label 2 leaves label 1 lit. Only a move onto the background
    // clears the labels.
    EXPECT_TRUE(about.Highlighted(1));

    HoverBackground();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(about.Highlighted(i));
        EXPECT_FALSE(FontOf(Label(i)).lfUnderline);
    }
    EXPECT_FALSE(ShowsColour(Label(1), blue));
    // Once cleared, the label paints in black again instead of blue.
    EXPECT_TRUE(ShowsColour(Label(1), RGB(0, 0, 0)));
}

TEST_F(AboutBoxTest, TheButtonShowsItModalAndOnTopWithTheMainWindow) {
    Click(Main().FindControl(L"chkOntop")->hwnd());
    HWND seen = nullptr;
    bool topmost = false, mainEnabled = true;
    std::wstring version;
    // The first function answers the box while the click below runs the modal loop. The values it
    // records are checked only after the click returns, by which time the posted WM_CLOSE has
    // closed the box.
    WhileAnsweringOn(
        [&](DWORD) {
            seen = WaitForWindow(L"关于");
            ASSERT_NE(seen, nullptr);
            topmost = IsTopmost(seen);
            mainEnabled = IsWindowEnabled(Main().hwnd()) != FALSE;
            PostMessageW(seen, WM_CLOSE, 0, 0);
        },
        [&] { Click(Main().FindControl(L"cmdAbout")->hwnd()); });
    EXPECT_TRUE(topmost);
    // The main window is disabled while the box is open, and enabled again once the box is gone.
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(IsWindowEnabled(Main().hwnd()));
}

}  // namespace
}  // namespace sonorell::testing
