/*
 * Builds and runs the about box. Load creates the form and its static controls in twips, sizes the
 * title and credit labels to their text, moves the version line and the last credit so nothing
 * overlaps or is clipped, widens the form when needed, and centres it. HandleMessage turns the
 * three credit labels and the logo into links. WM_SETCURSOR highlights the label under the
 * pointer, and WM_MOUSEMOVE on the form's background clears every highlight. WM_CTLCOLORSTATIC
 * colours highlighted labels, and STN_CLICKED opens the matching address from About(). The two
 * fonts made in Load belong to the box and are deleted by its destructor.
 */
#include "sonorell/ui/about_box_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "sonorell/ui/about_info.h"
#include "sonorell/ui/twips.h"
#include "common/ui_texts.h"

namespace sonorell::ui {
namespace {

// The designed client area in twips. Load checks the last credit line against this width.
constexpr double kClientWidth = 2715, kClientHeight = 2070;

// A label sized to its text in the given font (the underlined link font
// for the credit lines, so that highlighting never clips them).
void SizeToText(UiControl& label, const std::wstring& text, HFONT font) {
    HDC dc = GetDC(label.hwnd());
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // The old font goes back into the DC before it is released.
    SelectObject(dc, old);
    ReleaseDC(label.hwnd(), dc);
    TwipsRect p = label.Place();
    // The width gets two pixels of slack, and the height only grows. At 96 dpi, 15 twips per
    // pixel, a 100-pixel text gives 102 pixels, or 1530 twips.
    p.width = PixelsToTwips(extent.cx + 2, UiControl::Dpi());
    p.height = std::max(p.height, PixelsToTwips(extent.cy, UiControl::Dpi()));
    label.Move(p);
}

}  // namespace

AboutBox::AboutBox(bool onTop) : FormWindow(L"frmAbout"), onTop_(onTop) {
    // The three credit labels share one name and are told apart by these indexes 0 to 2.
    for (int i = 0; i < 3; ++i) lblDescription[i].SetArrayIndex(static_cast<std::int16_t>(i));
    for (UiControl* c : std::initializer_list<UiControl*>{&lblTitle, &lblVersion, &lblDescription[0],
                                                          &lblDescription[1], &Line1, &Picture2, &lblDescription[2]}) {
        // The controls are registered here before any window exists; Load creates their windows
        // later.
        Register(*c);
    }
}

AboutBox::~AboutBox() {
    // The window and its labels are destroyed first, so no control still uses the fonts when they
    // are deleted.
    Destroy();
    if (titleFont_) DeleteObject(titleFont_);
    if (linkFont_) DeleteObject(linkFont_);
}

std::wstring AboutBox::ProgramVersionLine() {
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    // If the program's path cannot be read, the line shows 0.0.0.
    if (n == 0) return VersionLine(0, 0, 0);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    // A size of 0 gives an empty vector, and the check below returns before its data is used.
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(self, 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) {
        return VersionLine(0, 0, 0);
    }
    return VersionLine(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS));
}

bool AboutBox::Load(HWND owner) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (!CreateForm(common::Text(common::TextId::kAboutTitle), style, WS_EX_DLGMODALFRAME, kClientWidth, kClientHeight,
                    owner))
        return false;
    const HWND w = hwnd();
    const AboutInfo& about = About();

    LOGFONTW title{};
    // A negative height asks for the character height in pixels. At 96 dpi this is 1575 * 96 /
    // 7200, so -21.
    title.lfHeight = -MulDiv(1575, UiControl::Dpi(), 7200);  // 15.75 points
    title.lfWeight = FW_BOLD;
    title.lfCharSet = DEFAULT_CHARSET;
    wcscpy(title.lfFaceName, L"Courier New");
    titleFont_ = CreateFontIndirectW(&title);
    LOGFONTW link{};
    // The link font copies every attribute of the form's font and only adds an underline.
    GetObjectW(Font(), sizeof(link), &link);
    link.lfUnderline = TRUE;
    linkFont_ = CreateFontIndirectW(&link);

    // Control ids start at 100 and rise by one for each control, in creation order.
    int id = 100;
    auto make = [&](UiControl& c, const std::wstring& text, DWORD style_, TwipsRect place, HFONT font) {
        c.Create(w, L"STATIC", text, style_, 0, place, id++);
        c.SetFont(font);
    };
    // Loading: the version line first, then the title.
    make(lblVersion, ProgramVersionLine(), SS_LEFT, {120, 480, 3885, 225}, Font());
    make(lblTitle, kAppTitle, SS_LEFT, {105, 120, 975, 345}, titleFont_);
    SizeToText(lblTitle, kAppTitle, titleFont_);
    // A title font taller than designed (another face, a larger scale) pushes
    // the version line down rather than over it.
    if (lblTitle.Place().top + lblTitle.Place().height > lblVersion.Place().top) {
        TwipsRect below = lblVersion.Place();
        // The version line keeps its left, width and height, and starts where the title ends.
        below.top = lblTitle.Place().top + lblTitle.Place().height;
        lblVersion.Move(below);
    }
    // Texts, tooltips and places are matched to the labels by index.
    const AboutLink* links[3] = {&about.author, &about.mail, &about.tagAuthor};
    const TwipsRect places[3] = {{120, 840, 675, 195}, {120, 1080, 1650, 195}, {1440, 1623, 900, 195}};
    for (int i = 0; i < 3; ++i) {
        make(lblDescription[i], links[i]->text, SS_LEFT | SS_NOTIFY, places[i], Font());
        SizeToText(lblDescription[i], links[i]->text, linkFont_);
        AddTooltip(lblDescription[i].hwnd(), links[i]->tooltip);
    }
    // The last line ends a margin inside the box, as the others do: moved
    // left as far as the logo beside it allows, and the box widened beyond
    // that (a longer text, a wider font). Ending at the very edge, it lost
    // its last letters to the rounding between twips and pixels.
    constexpr double kMargin = 120, kLogoRight = 120 + 930;
    TwipsRect last = lblDescription[2].Place();
    if (last.left + last.width + kMargin > kClientWidth) {
        // For example, a width of 1500 at left 1440 ends at 3060, past 2715. Left becomes
        // max(1170, 1095), so 1170, and need is 1170 + 1500 + 120 = 2790.
        last.left = std::max(kLogoRight + kMargin, kClientWidth - kMargin - last.width);
        lblDescription[2].Move(last);
        const double need = last.left + last.width + kMargin;
        if (need > kClientWidth) {
            RECT client{};
            GetClientRect(w, &client);
            // The growth is measured against the real client width, turned back into twips, so
            // pixel rounding is included. A zero or negative difference leaves the size alone.
            const double grow = need - PixelsToTwips(client.right, UiControl::Dpi());
            if (grow > 0) SetOuterSizeTwips(OuterWidthTwips() + grow, OuterHeightTwips());
        }
    }
    make(Line1, L"", SS_ETCHEDHORZ, {120, 1376, 2436, 30}, Font());
    // Owner-drawn, so WM_DRAWITEM reaches DrawLogo. SS_NOTIFY makes it send STN_CLICKED like the
    // credit labels.
    make(Picture2, L"", SS_OWNERDRAW | SS_NOTIFY, {120, 1560, 930, 300}, Font());
    AddTooltip(Picture2.hwnd(), about.logoTooltip);

    // Centred on the screen, by the outer size.
    RECT r{};
    GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Centred on the primary screen using the outer rectangle, so the frame and caption count in
    // the size.
    SetWindowPos(w, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (onTop_) SetTopmost(w, 1);
    return true;
}

void AboutBox::Highlight(int index) {
    for (int i = 0; i < 3; ++i) {
        // Moving from one label to another highlights that one as well; only
        // the background turns them all back.
        const bool on = index < 0 ? false : (i == index ? true : highlighted_[i]);
        // For example, the pointer goes over label 0 and then label 1, and both stay highlighted.
        // Then a mouse move over the background passes -1 and clears both.
        if (on != highlighted_[i]) {
            highlighted_[i] = on;
            // Highlighting swaps in the underlined font and repaints. The colour then follows
            // highlighted_ in WM_CTLCOLORSTATIC.
            lblDescription[i].SetFont(on ? linkFont_ : Font());
            InvalidateRect(lblDescription[i].hwnd(), nullptr, TRUE);
        }
    }
}

void AboutBox::Open(const std::wstring& address) {
    // The result of the shell call is ignored, so a failed open shows nothing.
    ShellExecuteW(hwnd(), L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void AboutBox::DrawLogo(const DRAWITEMSTRUCT& item) {
    // Our own logo: the letters on a dark plate with a small wave.
    const RECT r = item.rcItem;
    // The brush and pen are made for each paint and deleted afterwards. The pen is deselected
    // first, so a selected object is never deleted.
    HBRUSH plate = CreateSolidBrush(RGB(32, 48, 96));
    FillRect(item.hDC, &r, plate);
    DeleteObject(plate);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(120, 200, 255));
    HGDIOBJ oldPen = SelectObject(item.hDC, pen);
    const int mid = (r.top + r.bottom) / 2, w = r.right - r.left;
    // The wave fills the left third. (x*7)%11 - 5 jumps between -5 and 5 (x=0 gives -5, 1 gives 2,
    // 2 gives -2), scaled by the height over 24.
    for (int x = 0; x < w / 3; ++x) {
        const int y = mid + static_cast<int>(((x * 7) % 11 - 5) * (r.bottom - r.top) / 24);
        if (x == 0)
            MoveToEx(item.hDC, r.left + 2 + x, y, nullptr);
        else
            LineTo(item.hDC, r.left + 2 + x, y);
    }
    SelectObject(item.hDC, oldPen);
    DeleteObject(pen);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(item.hDC, BoldFont());
    RECT text = r;
    // The text is centred in the right two thirds, beside the wave.
    text.left += w / 3;
    DrawTextW(item.hDC, L"FLAC", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, oldFont);
}

LRESULT AboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR: {
            // For this message wParam is the window under the pointer. Returning TRUE keeps the
            // default handling from resetting the cursor.
            const auto over = reinterpret_cast<HWND>(wParam);
            for (int i = 0; i < 3; ++i) {
                if (over == lblDescription[i].hwnd()) {
                    Highlight(i);
                    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
                    return TRUE;
                }
            }
            // The logo changes the cursor but is never highlighted.
            if (over == Picture2.hwnd()) {
                SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
                return TRUE;
            }
            break;
        }
        case WM_MOUSEMOVE:
            // The form receives this only where no child takes the mouse, so moving from a link
            // onto the background clears all highlights.
            Highlight(-1);
            return 0;
        case WM_CTLCOLORSTATIC:
            for (int i = 0; i < 3; ++i) {
                if (reinterpret_cast<HWND>(lParam) == lblDescription[i].hwnd()) {
                    auto dc = reinterpret_cast<HDC>(wParam);
                    // Blue when highlighted, black otherwise, over the button-face brush. Other
                    // static controls fall through to FormWindow.
                    SetTextColor(dc, highlighted_[i] ? RGB(0, 0, 255) : RGB(0, 0, 0));
                    SetBkMode(dc, TRANSPARENT);
                    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
                }
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem == Picture2.hwnd()) {
                DrawLogo(*item);
                return TRUE;
            }
            break;
        }
        case WM_COMMAND:
            // Every STN_CLICKED is consumed here, whichever control sent it. Only the three labels
            // and the logo open an address.
            if (HIWORD(wParam) == STN_CLICKED) {
                // The addresses are read from About() at click time, not from what Load saw.
                const AboutInfo& about = About();
                const HWND from = reinterpret_cast<HWND>(lParam);
                const std::wstring* addresses[3] = {&about.author.address, &about.mail.address,
                                                    &about.tagAuthor.address};
                for (int i = 0; i < 3; ++i) {
                    if (from == lblDescription[i].hwnd()) Open(*addresses[i]);
                }
                if (from == Picture2.hwnd()) Open(about.logoAddress);
                return 0;
            }
            break;
        default:
            break;
    }
    return FormWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sonorell::ui
