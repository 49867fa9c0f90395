/*
 * Builds and runs the tag dialog: a choice between an automatic and a custom naming scheme, two
 * case options, and the field texts that a job reads through ReadInto. Load creates the form and
 * its controls in twips inside two frames, wires the click handlers and then restores the saved
 * control values from the state file. Confirm saves them again only when the scheme check passes,
 * while Cancel, Escape and the close box destroy the dialog without saving. OnResize keeps the
 * height fixed and stretches the frames and fields with the width. ShowCleaned puts back the texts
 * a job changed.
 */
#include "sonorell/ui/tag_dialog_win32.h"

#include <algorithm>

#include "sonorell/ui/about_info.h"
#include "sonorell/ui/genres.h"
#include "sonorell/state/form_state.h"
#include "sonorell/ui/twips.h"
#include "common/ui_texts.h"

namespace sonorell::ui {
namespace {

constexpr double kClientWidth = 4725, kClientHeight = 4500;
const common::LocalText kLegend{common::TextId::kSchemeLegend};

}  // namespace

const wchar_t* TagDialog::SchemeMissingMessage() {
    return common::Text(common::TextId::kSchemeMissing).c_str();
}

TagDialog::TagDialog(state::IniAccess& ini) : FormWindow(L"frmTag"), ini_(ini) {
    // Every control is registered with the form here, before Load creates any window for it.
    for (UiControl* c : std::initializer_list<UiControl*>{
             &optAuto, &optCustom,  &chkCaps,  &chkCapsFirst, &txtScheme, &txtArtist, &txtAlbum,
             &txtYear, &txtComment, &cmbGenre, &Frame2,       &Frame1,    &cmdClear,  &Label2,
             &Label3,  &Label4,     &Label5,   &Label6,       &cmdOK,     &cmdCancel}) {
        Register(*c);
    }
    // Both option buttons share one group list, so the pair forms one set.
    optAuto.group = optCustom.group = {&optAuto, &optCustom};
}

bool TagDialog::Load(HWND owner, bool onTop) {
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    // The client area is 4725 by 4500 twips. When the form cannot be created, no control is made
    // and Load fails.
    if (!CreateForm(common::Text(common::TextId::kTagDialogTitle), style, 0, kClientWidth, kClientHeight, owner))
        return false;
    // Creates one control and gives it the form's font. Its id comes from IdOf unless fixedId is
    // non-zero, because OK and Cancel must carry IDOK and IDCANCEL for the dialog keys and for
    // HandleMessage.
    auto make = [&](UiControl& c, HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style_, TwipsRect place,
                    DWORD ex = 0, int fixedId = 0) {
        c.Create(parent, cls, text, style_, ex, place, fixedId ? fixedId : IdOf(c));
        c.SetFont(Font());
    };
    const HWND w = hwnd();
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;

    // Keyboard order: the scheme frame, the fields frame, OK, Cancel.
    Frame2.CreateFrame(w, common::Text(common::TextId::kSchemeFrame), {60, 60, 4600, 800}, IdOf(Frame2));
    // WS_GROUP here and again on txtScheme bounds the two options as one group for arrow-key
    // moves.
    make(optAuto, Frame2.hwnd(), L"BUTTON", common::Text(common::TextId::kSchemeAuto).c_str(),
         WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, {120, 330, 1200, 255});
    make(optCustom, Frame2.hwnd(), L"BUTTON", common::Text(common::TextId::kSchemeCustom).c_str(), BS_RADIOBUTTON,
         {1700, 330, 900, 255});
    make(txtScheme, Frame2.hwnd(), L"EDIT", L"", edit | WS_GROUP, {2700, 300, 1500, 285}, WS_EX_CLIENTEDGE);

    // Frame1 has no caption. Its children take f1 as their parent, so their places count from the
    // frame and not from the form.
    Frame1.CreateFrame(w, L"", {60, 840, 4600, 3150}, IdOf(Frame1));
    const HWND f1 = Frame1.hwnd();
    make(chkCaps, f1, L"BUTTON", common::Text(common::TextId::kCaps).c_str(), check, {120, 300, 1695, 195});
    make(chkCapsFirst, f1, L"BUTTON", common::Text(common::TextId::kCapsFirst).c_str(), check, {135, 675, 2490, 195});
    make(cmdClear, f1, L"BUTTON", common::Text(common::TextId::kClearAllFields).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
         {2880, 600, 1455, 375});
    make(txtArtist, f1, L"EDIT", L"", edit, {840, 1100, 3615, 285}, WS_EX_CLIENTEDGE);
    make(txtAlbum, f1, L"EDIT", L"", edit, {840, 1500, 3615, 285}, WS_EX_CLIENTEDGE);
    make(txtYear, f1, L"EDIT", L"", edit, {840, 1900, 3615, 285}, WS_EX_CLIENTEDGE);
    // For a drop-down combo box the height includes its list: 315 twips for the shown part plus
    // 3000 twips for the list.
    make(cmbGenre, f1, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
         {840, 2300, 3615, 315 + 3000});
    make(txtComment, f1, L"EDIT", L"", edit, {840, 2730, 3615, 285}, WS_EX_CLIENTEDGE);
    make(Label2, f1, L"STATIC", common::Text(common::TextId::kArtist).c_str(), SS_LEFT, {120, 1160, 700, 195});
    make(Label3, f1, L"STATIC", common::Text(common::TextId::kAlbum).c_str(), SS_LEFT, {120, 1560, 700, 195});
    make(Label4, f1, L"STATIC", common::Text(common::TextId::kYear).c_str(), SS_LEFT, {120, 1960, 700, 195});
    make(Label5, f1, L"STATIC", common::Text(common::TextId::kGenre).c_str(), SS_LEFT, {120, 2380, 700, 195});
    make(Label6, f1, L"STATIC", common::Text(common::TextId::kComment).c_str(), SS_LEFT, {120, 2790, 705, 195});
    // The list offers the genre names, and CBS_DROPDOWN still lets the user type a genre that is
    // not in it.
    cmbGenre.SetItems(GenreNames());

    // OK and Cancel sit on the form itself, last in keyboard order; OK is the default button, so
    // Enter confirms.
    make(cmdOK, w, L"BUTTON", common::Text(common::TextId::kOk).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON,
         {1022, 4050, 1340, 325}, 0, IDOK);
    make(cmdCancel, w, L"BUTTON", common::Text(common::TextId::kCancel).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
         {2482, 4050, 1340, 325}, 0, IDCANCEL);

    FitTextsToControls();
    AddTooltip(optCustom.hwnd(), kLegend);
    AddTooltip(txtScheme.hwnd(), kLegend);

    // Choosing automatic disables the scheme text, and choosing custom enables it again.
    optAuto.onClick = [this] {
        if (optAuto.Value()) txtScheme.SetEnabled(false);
    };
    optCustom.onClick = [this] {
        if (optCustom.Value()) txtScheme.SetEnabled(true);
    };
    // The two case options exclude each other: ticking one clears the other, and both may be left
    // clear.
    chkCaps.onClick = [this] {
        if (chkCaps.Ticked()) chkCapsFirst.SetValue(0);
    };
    chkCapsFirst.onClick = [this] {
        if (chkCapsFirst.Ticked()) chkCaps.SetValue(0);
    };
    // Clear empties only the five field texts; the scheme and the options stay as they are.
    cmdClear.onClick = [this] {
        for (UiControl* c :
             std::initializer_list<UiControl*>{&txtArtist, &txtAlbum, &txtYear, &cmbGenre, &txtComment}) {
            c->SetText(L"");
        }
    };

    state::RestoreFormState(ini_, *this, L"", false);
    if (onTop) SetTopmost(hwnd(), 1);
    // Unless the restored state chose custom, automatic is set, so one of the two options is
    // always chosen.
    if (!optCustom.Value()) optAuto.SetValue(true);
    return true;
}

void TagDialog::Confirm() {
    // A custom scheme needs a text. Without one the user is told, and the dialog stays open with
    // nothing saved.
    if (optCustom.Value() && txtScheme.Text().empty()) {
        MessageBoxW(hwnd(), SchemeMissingMessage(), kAppTitle.c_str(), MB_OK);
        return;
    }
    // Saving happens before Destroy, while the controls still hold their values.
    state::SaveFormState(ini_, *this, L"", true);
    Destroy();
}

void TagDialog::ReadInto(JobSettings& s) const {
    // The scheme text is copied even when automatic is chosen; tagAuto tells which one applies.
    s.tagAuto = optAuto.Value();
    s.tagScheme = txtScheme.Text();
    s.tagAlbum = txtAlbum.Text();
    s.tagArtist = txtArtist.Text();
    s.tagYear = txtYear.Text();
    s.tagGenre = cmbGenre.Text();
    s.tagComment = txtComment.Text();
    s.tagCaps = chkCaps.Ticked();
    s.tagCapsFirst = chkCapsFirst.Ticked();
}

void TagDialog::ShowCleaned(const JobSettings& s) {
    // Only texts that differ are set, so a field the job's cleaning left alone stays as the user
    // left it.
    auto show = [](UiControl& c, const std::wstring& text) {
        if (c.Text() != text) c.SetText(text);
    };
    show(txtScheme, s.tagScheme);
    show(txtAlbum, s.tagAlbum);
    show(txtArtist, s.tagArtist);
    show(txtYear, s.tagYear);
    show(cmbGenre, s.tagGenre);
    show(txtComment, s.tagComment);
}

void TagDialog::OnResize() {
    // No layout is done before the window exists or while it is minimised.
    if (!hwnd() || IsIconic(hwnd())) return;
    const double W = OuterWidthTwips(), H = OuterHeightTwips();
    const double wantW = std::max(W, kTagMinWidth);
    // A width under kTagMinWidth, or any height other than kTagHeight, is corrected first, and no
    // layout is done in this call.
    if (std::abs(wantW - W) > 1 || std::abs(H - kTagHeight) > 1) {
        SetOuterSizeTwips(wantW, kTagHeight);
        return;
    }
    const TagLayout l = ComputeTagLayout(W);
    Frame1.SetWidth(l.frameWidth);
    Frame2.SetWidth(l.frameWidth);
    // A field column moved right to make room for longer labels keeps its
    // right edge where the rule puts it.
    const double moved = txtArtist.Place().left - 840;
    for (UiControl* c : std::initializer_list<UiControl*>{&txtAlbum, &txtArtist, &txtComment, &txtYear}) {
        c->SetWidth(l.fieldWidth - moved);
    }
    // The combo box is moved with its whole place, which keeps its left, its top and its drop-down
    // height; only the width changes.
    auto genre = cmbGenre.Place();
    genre.width = l.fieldWidth - moved;
    cmbGenre.Move(genre);
    cmdOK.SetLeft(l.okLeft);
    cmdCancel.SetLeft(l.cancelLeft);
}

LRESULT TagDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Names IDOK as the default button, so Enter in any field arrives as WM_COMMAND IDOK and
        // reaches Confirm.
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        // The minimum width is rounded up, so the window never drags below kTagMinWidth. The
        // minimum and maximum heights are equal, so the height cannot be dragged at all.
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const int dpi = UiControl::Dpi();
            info->ptMinTrackSize.x = TwipsToPixelsCeil(kTagMinWidth, dpi);
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = TwipsToPixels(kTagHeight, dpi);
            return 0;
        }
        case WM_COMMAND:
            // Only a click confirms; any other notification from the OK id passes on.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                Confirm();
                return 0;
            }
            // Any IDCANCEL command closes the dialog without saving, including the one Escape
            // sends through the dialog manager.
            if (LOWORD(wParam) == IDCANCEL) {
                Destroy();  // unloaded without saving
                return 0;
            }
            break;
        default:
            break;
    }
    return FormWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sonorell::ui
