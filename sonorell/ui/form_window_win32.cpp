/*
 * Implements FormWindow, the top-level window that hosts UiControl wrappers. It registers its
 * window class once, keeps the registered controls beside their ids, and routes WM_COMMAND,
 * WM_NOTIFY and WM_HSCROLL to the control that sent them. Places and sizes are exchanged in twips
 * and converted at UiControl::Dpi(), so a DPI change rebuilds the fonts and moves every control
 * back to its stored place in twips. FitTextsToControls widens controls whose text does not fit,
 * shifting a column of fields when it must. A window state set while the window is hidden waits in
 * pendingState_ until Show, and RunModal pumps its own message loop until modal_ is cleared or the
 * window is hidden or destroyed.
 */
#include "sonorell/ui/form_window_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "common/window_class_win32.h"
#include "sonorell/ui/twips.h"

namespace sonorell::ui {
namespace {

const wchar_t kFormClass[] = L"SonorellForm";

// Sent by Windows 8.1 and later to a per-monitor aware window that moved to
// a screen of another scale (not in the headers for Windows 7).
constexpr UINT kDpiChanged = 0x02E0;

// The message font at `dpi`: the system gives it at the system's scale.
HFONT MakeFont(bool bold, int dpi = UiControl::SystemDpi()) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    if (bold) font.lfWeight = FW_BOLD;
    // lfMessageFont comes at the system DPI, so its height is scaled by dpi over the system DPI
    // with MulDiv: a height of -12 at 96 becomes -18 at 144.
    font.lfHeight = MulDiv(font.lfHeight, dpi, UiControl::SystemDpi());
    return CreateFontIndirectW(&font);
}

// The whole window in screen coordinates, frame included; the rectangle stays zeroed if
// GetWindowRect fails.
RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

}  // namespace

// Mode 1 puts the window among the always-on-top windows; any other value takes it out. Position
// and size are kept.
void SetTopmost(HWND window, int mode) {
    SetWindowPos(window, mode == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Destroy runs first, so the window is gone before the fonts that it and its controls use are
// deleted.
FormWindow::~FormWindow() {
    Destroy();
    if (font_) DeleteObject(font_);
    if (boldFont_) DeleteObject(boldFont_);
}

// Does nothing when there is no window. The handle is copied before EndModal, so DestroyWindow
// gets it regardless of what EndModal does; WM_NCDESTROY in Proc then clears hwnd_.
void FormWindow::Destroy() {
    if (!hwnd_) return;
    HWND h = hwnd_;
    EndModal();
    DestroyWindow(h);
}

// Makes the normal and bold fonts at the current scale and sizes the outer window so that its
// client area is clientWidth by clientHeight twips. `this` travels as the create parameter, so
// Proc attaches the object at WM_NCCREATE and hwnd_ is already set during the creation messages.
bool FormWindow::CreateForm(const std::wstring& caption, DWORD style, DWORD exStyle, double clientWidth,
                            double clientHeight, HWND owner) {
    WNDCLASSEXW wc = common::FaceWindowClass(kFormClass, Proc);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    if (!common::RegisterWindowClassOnce(wc)) return false;
    font_ = MakeFont(false, UiControl::Dpi());
    boldFont_ = MakeFont(true, UiControl::Dpi());
    const int dpi = UiControl::Dpi();
    RECT r{0, 0, TwipsToPixels(clientWidth, dpi), TwipsToPixels(clientHeight, dpi)};
    // Grows the client rectangle by the frame and caption of this style, so the requested size is
    // the client area's, not the whole window's.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // WS_EX_CONTROLPARENT lets keyboard navigation through IsDialogMessageW step into the child
    // controls of frames.
    hwnd_ =
        CreateWindowExW(exStyle | WS_EX_CONTROLPARENT, kFormClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return false;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The tooltip window has no owner: under Wine a window that owns a
    // popup cannot be put among the always-on-top windows. It is destroyed
    // with the form (WM_DESTROY).
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // A maximum tip width makes long tips wrap onto several lines of at most 600 pixels.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
    return true;
}

// Hands out ids in registration order from nextId_ and records each beside its control.
// Registering the same control twice gives it two entries.
int FormWindow::Register(UiControl& control) {
    controls_.push_back(&control);
    ids_.push_back(nextId_);
    return nextId_++;
}

// Returns 0 when the control was never registered.
int FormWindow::IdOf(const UiControl& control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == &control) return ids_[i];
    }
    return 0;
}

void FormWindow::AddTooltip(HWND control, const std::wstring& text) {
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    // TTF_IDISHWND makes uId the control's window handle, and TTF_SUBCLASS lets the tooltip watch
    // that window's mouse messages itself, so the form need not relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// Finds the tool by the same hwnd and uId pair that AddTooltip used.
void FormWindow::SetTooltip(HWND control, const std::wstring& text) {
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

// Matches the id each control holds; the first match in registration order wins.
UiControl* FormWindow::ControlById(int id) const {
    for (UiControl* c : controls_) {
        if (c->id() == id) return c;
    }
    return nullptr;
}

// A null handle matches nothing, so a control whose window is not yet created is never returned
// for it.
UiControl* FormWindow::ControlByHwnd(HWND window) const {
    if (!window) return nullptr;
    for (UiControl* c : controls_) {
        if (c->hwnd() == window) return c;
    }
    return nullptr;
}

// Positions follow registration order; a position out of range gives null.
state::Control* FormWindow::ControlAt(int position) {
    if (position < 0 || position >= ControlCount()) return nullptr;
    return controls_[static_cast<std::size_t>(position)];
}

// A negative index asks for a control that has no index; any other index must match exactly. For
// example, FindControl(L"Opt", 2) skips an unindexed Opt and returns the Opt whose index is 2.
UiControl* FormWindow::FindControl(const std::wstring& name, int index) const {
    for (UiControl* c : controls_) {
        if (c->Name() != name) continue;
        const auto own = c->Index();
        if (index < 0 ? !own.has_value() : (own && *own == index)) return c;
    }
    return nullptr;
}

// A DPI that is zero or negative is ignored. The old fonts stay alive until every control has been
// switched, because their handles are how a control's current font is recognised as the normal or
// the bold one; a control with any other font keeps it.
void FormWindow::ChangeDpi(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    UiControl::SetDpi(dpi);
    const HFONT oldFont = font_, oldBold = boldFont_;
    font_ = MakeFont(false, dpi);
    boldFont_ = MakeFont(true, dpi);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Every control again at its place in twips, with the font at the new scale.
    for (UiControl* c : controls_) {
        if (!c->hwnd()) continue;
        const auto font = reinterpret_cast<HFONT>(SendMessageW(c->hwnd(), WM_GETFONT, 0, 0));
        if (font == oldFont) c->SetFont(font_);
        if (font == oldBold) c->SetFont(boldFont_);
        if (HWND box = GetDlgItem(c->hwnd(), 0xFFFF)) {  // a frame's group box
            SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        }
        // Move converts the unchanged place in twips again, at the new Dpi().
        c->Move(c->Place());
    }
    if (oldFont) DeleteObject(oldFont);
    if (oldBold) DeleteObject(oldBold);
    // The size Windows suggests keeps the window's size in twips; the layout
    // then runs for it.
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The layout runs for the new size. Resizing through SetWindowPos may already have sent
    // WM_SIZE, which runs OnResize as well.
    OnResize();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

// None means the text is never fitted; Plain is left or centred static text; Box is a check box or
// option button; Push is a push button or a push-like box.
enum class TextKind { None, Plain, Box, Push };

TextKind KindOfText(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (lstrcmpiW(cls, L"Static") == 0) {
        return (style & SS_TYPEMASK) == SS_LEFT || (style & SS_TYPEMASK) == SS_CENTER ? TextKind::Plain
                                                                                      : TextKind::None;
    }
    if (lstrcmpiW(cls, L"Button") != 0) return TextKind::None;
    const LONG type = style & BS_TYPEMASK;
    // Group boxes are left alone; a BS_PUSHLIKE check box counts as a push button; any other
    // button style counts as a box.
    if (type == BS_GROUPBOX) return TextKind::None;
    if (style & BS_PUSHLIKE) return TextKind::Push;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return TextKind::Push;
    return TextKind::Box;
}

// Edit boxes and combo boxes form the field column that FitTextsToControls may shift.
bool IsField(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    return lstrcmpiW(cls, L"Edit") == 0 || lstrcmpiW(cls, L"ComboBox") == 0;
}

// The text's width, and the height of its glyphs (the font's height without
// the leading above them, which may be cut off without losing anything).
SIZE TextSize(HWND control) {
    // Text longer than 511 characters is measured only up to that length.
    wchar_t text[512] = {};
    const int length = GetWindowTextW(control, text, 512);
    HDC dc = GetDC(control);
    // The control's own font is selected, because the default font of the DC would give different
    // extents.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // For example, a tmHeight of 16 with a tmInternalLeading of 3 gives 13 pixels.
    extent.cy = metrics.tmHeight - metrics.tmInternalLeading;
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return extent;
}

}  // namespace

// For each created control of a fitting kind that has text, grows its height to the glyph height,
// centred on its designed line. It also grows its width to the text plus room, up to the next
// control in the same row or to the container's right edge, less a 30-twip gap. When that next
// control is a field and still in the way, each field in its container whose left edge lies within
// one twip of it moves right by the shortfall and narrows by the same amount.
void FormWindow::FitTextsToControls() {
    const int dpi = UiControl::Dpi();
    const double gap = 30;  // twips kept between a grown control and its neighbour
    for (UiControl* c : controls_) {
        if (!c->hwnd()) continue;
        const TextKind kind = KindOfText(c->hwnd());
        if (kind == TextKind::None || GetWindowTextLengthW(c->hwnd()) == 0) continue;
        const SIZE text = TextSize(c->hwnd());
        // A check box or option button draws its box and a gap before the
        // text; a push button keeps a margin on either side.
        const int room = kind == TextKind::Box    ? MulDiv(13 + 4, dpi, 96)
                         : kind == TextKind::Push ? MulDiv(6, dpi, 96)
                                                  : 0;
        TwipsRect place = c->Place();
        const double needH = PixelsToTwips(text.cy, dpi);
        // The one-twip slack keeps rounding alone from moving a control. For example, glyphs
        // needing 240 twips in a 200-twip control move its top up by 20 and make it 240 high.
        if (needH > place.height + 1) {
            place.top -= (needH - place.height) / 2;  // centred on the designed line
            place.height = needH;
        }
        // The extra twip covers rounding in the conversion.
        const double needW = PixelsToTwips(text.cx + room, dpi) + 1;
        if (needW > place.width) {
            const double right = place.left + place.width;
            // The nearest control to the right in the same row and container.
            UiControl* next = nullptr;
            for (UiControl* o : controls_) {
                if (o == c || !o->hwnd() || GetParent(o->hwnd()) != GetParent(c->hwnd())) continue;
                const TwipsRect& p = o->Place();
                const bool sameRow = p.top < place.top + place.height && place.top < p.top + p.height;
                // Two controls share a row when their vertical spans overlap. A control that
                // starts up to one twip left of this one's right edge still counts as lying to the
                // right.
                if (sameRow && p.left >= right - 1 && (!next || p.left < next->Place().left)) next = o;
            }
            double limit;
            if (next) {
                limit = next->Place().left - gap;
            } else {
                RECT client{};
                GetClientRect(GetParent(c->hwnd()), &client);
                // With nothing to the right, the limit is the container's client width in twips.
                limit = PixelsToTwips(client.right, dpi) - gap;
            }
            if (place.left + needW > limit && next && IsField(next->hwnd())) {
                // The field column moves right by what is missing, keeping
                // its right edges.
                const double shift = place.left + needW - limit;
                // Fields are matched to this left edge, so only the column the neighbour stands in
                // moves.
                const double column = next->Place().left;
                for (UiControl* o : controls_) {
                    if (!o->hwnd() || GetParent(o->hwnd()) != GetParent(next->hwnd()) || !IsField(o->hwnd())) continue;
                    TwipsRect p = o->Place();
                    if (std::abs(p.left - column) > 1) continue;
                    p.left += shift;
                    p.width -= shift;
                    o->Move(p);
                }
                // For example, with left 100, needW 1500 and limit 1400, the shift is 200, the
                // field column moves 200 twips right, and the limit becomes 1600, so the control
                // gets its full width.
                limit += shift;
            }
            // The width never shrinks. For example, width 1000, needW 1500 and 1300 twips of room
            // give a width of 1300.
            place.width = std::max(place.width, std::min(needW, limit - place.left));
        }
        // Move runs only when some part of the place changed.
        if (place.left != c->Place().left || place.top != c->Place().top || place.width != c->Place().width ||
            place.height != c->Place().height) {
            c->Move(place);
        }
    }
}

// Left and Top are the outer window's screen position, and Width and Height its outer size, all in
// twips at the current scale.
float FormWindow::Left() const {
    return static_cast<float>(PixelsToTwips(WindowRect(hwnd_).left, UiControl::Dpi()));
}
float FormWindow::Top() const {
    return static_cast<float>(PixelsToTwips(WindowRect(hwnd_).top, UiControl::Dpi()));
}
float FormWindow::Width() const {
    return static_cast<float>(OuterWidthTwips());
}
float FormWindow::Height() const {
    return static_cast<float>(OuterHeightTwips());
}

double FormWindow::OuterWidthTwips() const {
    const RECT r = WindowRect(hwnd_);
    return PixelsToTwips(r.right - r.left, UiControl::Dpi());
}

double FormWindow::OuterHeightTwips() const {
    const RECT r = WindowRect(hwnd_);
    return PixelsToTwips(r.bottom - r.top, UiControl::Dpi());
}

// Sizes the whole window, frame included, and keeps its position.
void FormWindow::SetOuterSizeTwips(double width, double height) {
    const int dpi = UiControl::Dpi();
    SetWindowPos(hwnd_, nullptr, 0, 0, TwipsToPixels(width, dpi), TwipsToPixels(height, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool FormWindow::SetLeft(float twips) {
    const RECT r = WindowRect(hwnd_);
    return SetWindowPos(hwnd_, nullptr, TwipsToPixels(twips, UiControl::Dpi()), r.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool FormWindow::SetTop(float twips) {
    const RECT r = WindowRect(hwnd_);
    return SetWindowPos(hwnd_, nullptr, r.left, TwipsToPixels(twips, UiControl::Dpi()), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool FormWindow::SetWidth(float twips) {
    // Negative sizes are refused with false. SetLeft and SetTop return whether SetWindowPos
    // succeeded.
    if (twips < 0) return false;
    SetOuterSizeTwips(twips, OuterHeightTwips());
    return true;
}

bool FormWindow::SetHeight(float twips) {
    if (twips < 0) return false;
    SetOuterSizeTwips(OuterWidthTwips(), twips);
    return true;
}

// Minimised and maximised are read from the window itself. While the window is hidden, a state
// waiting from SetWindowState is reported instead of normal.
int FormWindow::WindowState() const {
    if (IsIconic(hwnd_)) return state::kWindowMinimized;
    if (IsZoomed(hwnd_)) return state::kWindowMaximized;
    if (!IsWindowVisible(hwnd_) && pendingState_ >= 0) return pendingState_;
    return state::kWindowNormal;
}

bool FormWindow::SetWindowState(int state) {
    // Only 0 to 2 are accepted: 1 minimises, 2 maximises and 0 restores.
    if (state < 0 || state > 2) return false;
    if (!IsWindowVisible(hwnd_)) {
        pendingState_ = state;  // applied when the window is shown
        return true;
    }
    ShowWindow(hwnd_, state == 1 ? SW_MINIMIZE : state == 2 ? SW_MAXIMIZE : SW_RESTORE);
    return true;
}

// Uses up the waiting state, so a later Show shows the window normally unless a new state has been
// set.
void FormWindow::Show() {
    const int state = pendingState_;
    pendingState_ = -1;
    ShowWindow(hwnd_, state == 1 ? SW_SHOWMINIMIZED : state == 2 ? SW_SHOWMAXIMIZED : SW_SHOW);
    UpdateWindow(hwnd_);
}

// Disables the owner so only this window takes input, then pumps messages until modal_ is cleared
// or the window is hidden or destroyed; WM_NCDESTROY clears both hwnd_ and modal_.
void FormWindow::RunModal(HWND owner) {
    if (!hwnd_) return;
    modal_ = true;
    if (owner) EnableWindow(owner, FALSE);
    Show();
    SetForegroundWindow(hwnd_);
    MSG msg;
    while (modal_ && hwnd_ && IsWindowVisible(hwnd_)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // When GetMessageW reports WM_QUIT or fails, the quit is posted again so that the outer
        // message loop ends too.
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // IsDialogMessageW handles Tab, arrow and default-button keys. hwnd_ is checked again
        // because a dispatched message may have destroyed the window.
        if (hwnd_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    modal_ = false;
    // The owner is enabled before it is activated, so that activation can return to it.
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The low word is the control id and the high word the notification code. The lParam
            // check leaves out menu and accelerator commands, which carry no control window.
            if (UiControl* c = ControlById(LOWORD(wParam))) {
                if (reinterpret_cast<HWND>(lParam) == c->hwnd()) c->OnCommand(HIWORD(wParam));
            }
            return 0;
        case WM_NOTIFY: {
            // By the sender's window: a tooltip's idFrom is the tool's window
            // handle, not a control id.
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (UiControl* c = ControlByHwnd(header->hwndFrom)) return c->OnNotify(header);
            return 0;
        }
        case WM_HSCROLL:
            // Each control whose window sent the scroll gets OnScroll.
            for (UiControl* c : controls_) {
                if (c->hwnd() == reinterpret_cast<HWND>(lParam)) c->OnScroll();
            }
            return 0;
        case WM_SIZE:
            OnResize();
            return 0;
        case WM_CLOSE:
            OnCloseBox();
            return 0;
        case WM_GETFONT:
            // The frames' captions take the window's font (and its scale).
            return reinterpret_cast<LRESULT>(font_);
        // The low word of wParam is the new DPI, and lParam points to the window rectangle Windows
        // suggests.
        case kDpiChanged:
            ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// Attaches the object to the window at WM_NCCREATE from the create parameter. Messages that arrive
// before then, or after WM_NCDESTROY, go to DefWindowProcW.
LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The tooltip has no owner, so it goes away here with the form.
    if (message == WM_DESTROY && self->tooltip_) {
        DestroyWindow(self->tooltip_);
        self->tooltip_ = nullptr;
    }
    // Detaches the object before OnDestroyed, so no later message reaches it, and ends any modal
    // loop.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->modal_ = false;
        self->OnDestroyed();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace sonorell::ui
