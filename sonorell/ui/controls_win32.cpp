/*
 * Wraps Win32 child controls behind UiControl, which keeps each control's place in twips and
 * converts it to pixels at the current DPI on every create or move. Named properties such as
 * "Left", "Value" or "Text" go first to a subclass's GetOwn or SetOwn, then to the shared place
 * and "Enabled" handling, so the state store can read and restore any control by name. Setting a
 * value through SetValue usually runs the same callback a user action would. Frames are a
 * registered window class that forwards child notifications to the form. The file list keeps a
 * folder vector whose entries follow the list view's rows index for index.
 */
#include "sonorell/ui/controls_win32.h"

#include <windowsx.h>

#include <algorithm>

#include "common/window_class_win32.h"
#include "common/window_text_win32.h"
#include "sonorell/dialogs/list_view_win32.h"
#include "sonorell/ui/job_count.h"
#include "sonorell/ui/twips.h"

namespace sonorell::ui {
namespace {

RECT PixelRect(const TwipsRect& p) {
    // The DPI is read on each call, so a SetDpi change applies to every later create or move.
    const int dpi = UiControl::Dpi();
    // Each edge rounded on its own, so controls that meet in twips meet in
    // pixels at every scale.
    return RECT{TwipsToPixels(p.left, dpi), TwipsToPixels(p.top, dpi), TwipsToPixels(p.left + p.width, dpi),
                TwipsToPixels(p.top + p.height, dpi)};
}

std::optional<std::int32_t> WholeOf(const state::PropertyValue& value) {
    // A boolean maps to -1 or 0 and a float is truncated toward zero: 2.9 gives 2 and -2.9 gives
    // -2. Text gives nothing.
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (auto* b = std::get_if<bool>(&value)) return *b ? -1 : 0;
    if (auto* f = std::get_if<float>(&value)) return static_cast<std::int32_t>(*f);
    return std::nullopt;
}

const wchar_t kFrameClass[] = L"SonorellFrame";

// A frame passes its children's notifications on to the window, which
// handles every control's reactions.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        case WM_SIZE: {
            HWND box = GetWindow(hwnd, GW_CHILD);
            // The group box is the first child and lies under the others.
            while (box && GetDlgCtrlID(box) != 0xFFFF) box = GetWindow(box, GW_HWNDNEXT);
            // lParam carries the frame's new client size, so the border always covers the whole
            // frame.
            if (box) MoveWindow(box, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// Unlike WholeOf, a boolean gives nothing here, so a place set from True fails.
std::optional<double> NumberOf(const state::PropertyValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (auto* f = std::get_if<float>(&value)) return *f;
    return std::nullopt;
}

namespace {
// Set by SetDpi. Zero or a negative value falls back to the system's DPI.
int g_dpi = 0;  // 0: the system's
}  // namespace

int UiControl::SystemDpi() {
    // Read once from the screen; a zero or failing answer becomes 96.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int UiControl::Dpi() {
    return g_dpi > 0 ? g_dpi : SystemDpi();
}

void UiControl::SetDpi(int dpi) {
    g_dpi = dpi;
}

void UiControl::Create(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
                       const TwipsRect& place, int id) {
    // The place is kept before the window exists, so GetProperty reports it even if creation
    // fails.
    place_ = place;
    id_ = id;
    const RECT r = PixelRect(place);
    // WS_CHILD and WS_VISIBLE are always added. The id goes in as the menu handle, which makes it
    // the control id in WM_COMMAND.
    hwnd_ = CreateWindowExW(exStyle, windowClass, text.c_str(), style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

namespace {

// A combo box's list as wide as its widest item needs, with the list's
// borders, its scroll bar and the room beside the text, in the combo box's
// font and at its scale; never narrower than the combo box (the system
// keeps that least width). A narrow field such as the files-at-once count
// would otherwise cut its items in the list, whose scroll bar takes room
// the closed field does not lose.
void FitDroppedWidth(HWND combo) {
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // An empty list, or a CB_ERR answer, leaves the dropped width as it is.
    if (count <= 0) return;
    HDC dc = GetDC(combo);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0) continue;
        // One extra unit for the terminator that CB_GETLBTEXT writes.
        std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        SIZE extent{};
        GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(length), &extent);
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    // The 8-pixel gap beside the text scales with DPI: 8 at 96 dpi and 12 at 144. The edges and
    // scroll bar come from system metrics.
    const int width =
        widest + MulDiv(8, UiControl::Dpi(), 96) + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

}  // namespace

void UiControl::Move(const TwipsRect& place) {
    place_ = place;
    const RECT r = PixelRect(place);
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (kind_ == L"ComboBox") FitDroppedWidth(hwnd_);
}

void UiControl::SetFont(HFONT font) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // A new font changes every item's width, so the list is measured again.
    if (kind_ == L"ComboBox") FitDroppedWidth(hwnd_);
}

std::wstring UiControl::Text() const {
    return common::WindowText(hwnd_);
}

void UiControl::SetText(const std::wstring& text) {
    SetWindowTextW(hwnd_, text.c_str());
}

std::optional<state::PropertyValue> UiControl::GetProperty(const std::wstring& name) const {
    // A subclass's own names are tried first; only names it does not claim reach the shared ones
    // below.
    if (auto own = GetOwn(name)) return own;
    // Place values come from place_, not from the window, so they read back exactly the twips last
    // set, without pixel rounding.
    if (name == L"Left") return state::PropertyValue(static_cast<float>(place_.left));
    if (name == L"Top") return state::PropertyValue(static_cast<float>(place_.top));
    if (name == L"Width") return state::PropertyValue(static_cast<float>(place_.width));
    if (name == L"Height") return state::PropertyValue(static_cast<float>(place_.height));
    if (name == L"Enabled") return state::PropertyValue(Enabled());
    return std::nullopt;
}

bool UiControl::SetProperty(const std::wstring& name, const state::PropertyValue& value) {
    if (SetOwn(name, value)) return true;
    // A place takes only whole numbers and floats. A boolean, a text or an unknown name fails
    // without moving anything.
    const auto number = NumberOf(value);
    if (!number) return false;
    TwipsRect p = place_;
    if (name == L"Left")
        p.left = *number;
    else if (name == L"Top")
        p.top = *number;
    else if (name == L"Width")
        p.width = *number;
    else if (name == L"Height")
        p.height = *number;
    else
        return false;
    // Each accepted property moves the window at once, so restoring four place values moves it
    // four times.
    Move(p);
    return true;
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && onClick) onClick();
}

int CheckBox::Value() const {
    const LRESULT state = SendMessageW(hwnd_, BM_GETCHECK, 0, 0);
    // 1 is checked, 2 is indeterminate, and anything else reads as 0.
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

void CheckBox::SetValue(int value) {
    // An unchanged value sends nothing and runs no callback; a change runs onClick as a click
    // would.
    if (value == Value()) return;
    SendMessageW(hwnd_, BM_SETCHECK, value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
    if (onClick) onClick();
}

void CheckBox::OnCommand(int code) {
    if (code == BN_CLICKED && onClick) onClick();
}

std::optional<state::PropertyValue> CheckBox::GetOwn(const std::wstring& name) const {
    if (name == L"Value") return state::PropertyValue(static_cast<std::int32_t>(Value()));
    return std::nullopt;
}

bool CheckBox::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Value") return false;
    const auto whole = WholeOf(value);
    // Only 0, 1 and 2 are accepted. True becomes -1 and fails, while False sets 0.
    if (!whole || *whole < 0 || *whole > 2) return false;
    SetValue(*whole);
    return true;
}

bool OptionButton::Value() const {
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionButton::SetValue(bool selected) {
    if (!selected) {
        // Deselecting touches only this button and runs no callback.
        SendMessageW(hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
        return;
    }
    // The other buttons in group are cleared here. onClick runs even when this button was already
    // selected.
    for (OptionButton* other : group) {
        if (other != this) SendMessageW(other->hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    if (onClick) onClick();
}

void OptionButton::OnCommand(int code) {
    if (code != BN_CLICKED) return;
    // A click always selects, through SetValue, so the group and the callback behave as they do
    // for a stored value.
    SetValue(true);
}

std::optional<state::PropertyValue> OptionButton::GetOwn(const std::wstring& name) const {
    if (name == L"Value") return state::PropertyValue(Value());
    return std::nullopt;
}

bool OptionButton::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Value") return false;
    const auto whole = WholeOf(value);
    if (!whole) return false;
    // Any non-zero whole number selects: True (-1) and 1 select, and 0 or 0.5 (truncated to 0)
    // deselect.
    SetValue(*whole != 0);
    return true;
}

void TextBox::OnCommand(int code) {
    if (code == EN_CHANGE && onChange) onChange();
}

std::optional<state::PropertyValue> TextBox::GetOwn(const std::wstring& name) const {
    if (name == L"Text") return state::PropertyValue(Text());
    if (name == L"PasswordChar") {
        const auto c = static_cast<wchar_t>(SendMessageW(hwnd_, EM_GETPASSWORDCHAR, 0, 0));
        // EM_GETPASSWORDCHAR gives 0 when no mask character is set, and that reads as empty text.
        return state::PropertyValue(c ? std::wstring(1, c) : std::wstring());
    }
    return std::nullopt;
}

bool TextBox::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    // Only "Text" can be set; "PasswordChar" can only be read.
    if (name != L"Text") return false;
    const auto* text = std::get_if<std::wstring>(&value);
    if (!text) return false;
    SetText(*text);
    return true;
}

void ComboBox::SetItems(const std::vector<std::wstring>& items) {
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    for (const auto& item : items) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    FitDroppedWidth(hwnd_);
}

std::optional<state::PropertyValue> ComboBox::GetOwn(const std::wstring& name) const {
    if (name == L"Text") return state::PropertyValue(Text());
    return std::nullopt;
}

bool ComboBox::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Text") return false;
    const auto* text = std::get_if<std::wstring>(&value);
    if (!text) return false;
    SetText(*text);
    return true;
}

void CountComboBox::SetChoices(int top, int chosen) {
    const std::vector<std::wstring> items = JobCountChoices(top);
    // top_ is the number of items made, not the argument, so Value and SetValue stay within the
    // list. The items run 1..top_, so item i holds count i + 1.
    top_ = static_cast<int>(items.size());
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    for (const auto& item : items) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    FitDroppedWidth(hwnd_);
    // Runs after the list is filled, so chosen is clamped to the new count.
    SetValue(chosen);
}

int CountComboBox::Value() const {
    const LRESULT at = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? 1 : static_cast<int>(at) + 1;  // the items are 1..top in order
}

void CountComboBox::SetValue(int count) {
    // A count outside the range selects the nearest end: 0 selects 1, and anything above top_
    // selects top_.
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(count, 1, top_) - 1), 0);
}

std::optional<state::PropertyValue> CountComboBox::GetOwn(const std::wstring& name) const {
    // Reads back the chosen count's digits, not the field's edit text.
    if (name == L"Text") return state::PropertyValue(std::to_wstring(Value()));
    return std::nullopt;
}

bool CountComboBox::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Text") return false;
    const auto* text = std::get_if<std::wstring>(&value);
    if (!text) return false;
    // StoredJobCount decides which stored texts are valid. On failure the selection stays as it
    // was.
    const std::optional<int> count = StoredJobCount(*text, top_);
    if (!count) return false;
    SetValue(*count);
    return true;
}

int Slider::Value() const {
    return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
}

void Slider::SetValue(int value) {
    const int low = static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0));
    // Clamped to the control's range and redrawn. onChange runs even when the position does not
    // change.
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, value < low ? low : value > high ? high : value);
    if (onChange) onChange();
}

void Slider::OnScroll() {
    if (onChange) onChange();
}

std::optional<state::PropertyValue> Slider::GetOwn(const std::wstring& name) const {
    if (name == L"Value") return state::PropertyValue(static_cast<std::int32_t>(Value()));
    return std::nullopt;
}

bool Slider::SetOwn(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Value") return false;
    const auto whole = WholeOf(value);
    if (!whole) return false;
    // The range is read from the control each time, so it must be set before a stored value is
    // applied.
    const int low = static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0));
    if (*whole < low || *whole > high) return false;  // out of range: the assignment fails
    SetValue(*whole);
    return true;
}

bool Frame::Register() {
    // The class is registered at most once, however many frames are created.
    return common::RegisterWindowClassOnce(common::FaceWindowClass(kFrameClass, FrameProc));
}

void Frame::CreateFrame(HWND parent, const std::wstring& caption, const TwipsRect& place, int id) {
    Register();
    // The frame window itself has no text; the caption goes on the group box. WS_EX_CONTROLPARENT
    // lets dialog navigation step into the frame's children.
    Create(parent, kFrameClass, L"", WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, place, id);
    const RECT r = PixelRect(place);
    HWND box =
        CreateWindowExW(0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, r.right - r.left,
                        r.bottom - r.top, hwnd_, reinterpret_cast<HMENU>(0xFFFF), GetModuleHandleW(nullptr), nullptr);
    // The caption takes the parent's current font. FALSE skips the redraw.
    SendMessageW(box, WM_SETFONT, SendMessageW(parent, WM_GETFONT, 0, 0), FALSE);
}

void FileListView::CreateList(HWND parent, const std::wstring& columnTitle, const TwipsRect& place, int id) {
    Create(parent, WC_LISTVIEWW, L"", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, place,
           id);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(columnTitle.c_str());
    // The single column starts 4 pixels narrower than the control.
    column.cx = TwipsToPixels(place.width, Dpi()) - 4;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

int FileListView::RowCount() const {
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
}

FileListEntry FileListView::Row(int index) const {
    std::wstring text(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    // The name is read into 1024 units, so at most 1023 characters. The returned length trims the
    // buffer.
    const auto n = SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<std::size_t>(n));
    // An index with no folder entry gives an empty folder.
    const std::wstring folder = index >= 0 && index < static_cast<int>(folders_.size()) ? folders_[index] : L"";
    return {text, folder};
}

void FileListView::AppendRow(const FileListEntry& entry) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = RowCount();
    item.pszText = const_cast<wchar_t*>(entry.name.c_str());
    // The folder goes in at the index the list reports, keeping folders_ in step with the rows. A
    // failed insert adds no folder.
    const auto at = SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0) return;
    folders_.insert(folders_.begin() + at, entry.folder);
}

void FileListView::RemoveRow(int index) {
    if (index < 0 || index >= RowCount()) return;
    // The folder is removed only if the row really was, so the two stay in step.
    if (SendMessageW(hwnd_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0)) folders_.erase(folders_.begin() + index);
}

void FileListView::RemoveAllRows() {
    SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    folders_.clear();
}

bool FileListView::IsSelected(int index) const {
    return (SendMessageW(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void FileListView::SetSelected(int index, bool selected) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    // Index -1 applies the state to every row, as the list view defines.
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int FileListView::CurrentRow() const {
    // Starting from -1 searches the whole list. -1 back means no row has the focus.
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void FileListView::FitColumn() {
    AutoSizeLastColumn(hwnd_);
}

int FileListView::Columns::Count() const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(owner_.hwnd(), LVM_GETHEADER, 0, 0));
    // With no header there are no columns, so the count is 0.
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::optional<state::PropertyValue> FileListView::Columns::Column::GetProperty(const std::wstring& name) const {
    if (name != L"Width") return std::nullopt;
    // Always asks for column 0's width, returned in twips as a float.
    const int pixels = static_cast<int>(SendMessageW(owner_.hwnd(), LVM_GETCOLUMNWIDTH, 0, 0));
    return state::PropertyValue(static_cast<float>(PixelsToTwips(pixels, Dpi())));
}

bool FileListView::Columns::Column::SetProperty(const std::wstring& name, const state::PropertyValue& value) {
    if (name != L"Width") return false;
    const auto number = NumberOf(value);
    // A negative width is refused. The result tells whether the list view accepted the new width.
    if (!number || *number < 0) return false;
    return SendMessageW(owner_.hwnd(), LVM_SETCOLUMNWIDTH, 0, TwipsToPixels(*number, Dpi())) != 0;
}

}  // namespace sonorell::ui
