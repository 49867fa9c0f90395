// frmTag under Wine: loading, its rules, OK and Cancel, resizing, and its
// hidden load by an encode job with tagging.
#include <windows.h>
#include <commctrl.h>

#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "sonorell/ui/genres.h"
#include "sonorell/ui/layouts.h"
#include "sonorell/ui/tag_dialog_win32.h"
#include "sonorell/ui/twips.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"
#include "tests/sonorell/jobs/win32_test_support.h"

namespace sonorell::testing {
namespace {

using ui::CheckBox;
using ui::OptionButton;
using ui::TagDialog;

// Converts twips at the DPI the UI controls report, so expected sizes follow the test machine's
// scaling.
int Px(double twips) {
    return ui::TwipsToPixels(twips, ui::UiControl::Dpi());
}

// The tooltip text both optCustom and txtScheme must carry, compared whole.
const wchar_t kLegend[] = L"A = 艺术家, L = 专辑, N = 轨道名, T = 标题, Y = 发行年, C = 评论, G = 流派, X = 忽略";
// The five tag fields cleared by cmdClear and stretched with the dialog's width; txtScheme is not
// among them.
const wchar_t* const kFields[] = {L"txtArtist", L"txtAlbum", L"txtYear", L"cmbGenre", L"txtComment"};

// Works on any form, including a dialog the main window loaded on its own.
std::wstring FieldText(const ui::FormWindow& window, const std::wstring& name) {
    ui::UiControl* c = window.FindControl(name);
    // An absent control yields "(missing)" instead of a null dereference, so the comparison fails
    // rather than crashing.
    return c ? c->Text() : L"(missing)";
}

// Sends WM_SETTEXT straight to the control's window, so text arrives as a user edit would and not
// through the control object's own setter.
void SetTextOf(ui::UiControl& c, const std::wstring& text) {
    SendMessageW(c.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class TagDialogTest : public UiTest {
protected:
    // Starts the main window first, since the dialog is loaded with it as owner and several tests
    // work the dialog through its buttons.
    void SetUp() override {
        UiTest::SetUp();
        StartMain();
    }
    // Loads the dialog the way the main window does, and shows it
    // without a modal loop so this thread can work it.
    TagDialog& LoadTag(bool onTop = false) {
        // Reads the same ini as the main window, so later loads see what OK saved.
        tag_ = std::make_unique<TagDialog>(Ini());
        // onTop asks for a topmost dialog; the load must succeed before Show.
        EXPECT_TRUE(tag_->Load(Main().hwnd(), onTop));
        tag_->Show();
        Pump();
        return *tag_;
    }
    // Looks a control of tag_ up by name as type T; valid only after LoadTag.
    template <typename T = ui::UiControl>
    T& T_(const std::wstring& name) {
        return Ctl<T>(*tag_, name);
    }
    // OK, expecting the check's message box; returns its caption and text.
    std::pair<std::wstring, std::wstring> OkWithMessage() {
        std::pair<std::wstring, std::wstring> seen;
        // The message box runs a modal loop on this thread, so a second thread waits for it,
        // records caption and text, and answers OK; the click returns only after that.
        WhileAnsweringOn(
            [&](DWORD thread) {
                HWND box = WaitForDialog(thread);
                ASSERT_NE(box, nullptr);
                seen = {TextOf(box), MessageBoxText(box)};
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            },
            [&] { Click(T_(L"cmdOK")); });
        return seen;
    }
    // Reads the state file raw, so tests can search it for saved keys.
    std::string StateText() { return ReadFileAt(StateFile()); }

    // Owned by the fixture; each LoadTag replaces it, destroying the earlier instance.
    std::unique_ptr<TagDialog> tag_;
};

// With no saved state the dialog opens on automatic detection with every field empty and not on
// top.
TEST_F(TagDialogTest, FirstUseWithoutAStateFile) {
    auto& tag = LoadTag();
    EXPECT_EQ(TextOf(tag.hwnd()), L"标签配置");
    EXPECT_TRUE(T_<OptionButton>(L"optAuto").Value());
    EXPECT_FALSE(T_<OptionButton>(L"optCustom").Value());
    EXPECT_EQ(T_(L"txtScheme").Text(), L"");
    EXPECT_FALSE(T_(L"txtScheme").Enabled());
    for (const wchar_t* field : kFields) EXPECT_EQ(T_(field).Text(), L"");
    // The capitals boxes' Value is numeric: 0 is clear and 1 ticked.
    EXPECT_EQ(T_<CheckBox>(L"chkCaps").Value(), 0);
    EXPECT_EQ(T_<CheckBox>(L"chkCapsFirst").Value(), 0);
    EXPECT_FALSE(IsTopmost(tag.hwnd()));
    // The style: sizable, no minimise or maximise box.
    const LONG_PTR style = GetWindowLongPtrW(tag.hwnd(), GWL_STYLE);
    EXPECT_NE(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);

    // The legend on the custom option and the scheme field.
    EXPECT_EQ(TooltipText(tag, T_(L"optCustom").hwnd()), kLegend);
    EXPECT_EQ(TooltipText(tag, T_(L"txtScheme").hwnd()), kLegend);

    // The genre list, unsorted, in the designed order.
    const HWND genre = T_(L"cmbGenre").hwnd();
    // CBS_SORT is clear, so the combo keeps the order the items were added in, which the loop
    // compares one by one.
    EXPECT_EQ(GetWindowLongPtrW(genre, GWL_STYLE) & CBS_SORT, 0);
    const int count = static_cast<int>(SendMessageW(genre, CB_GETCOUNT, 0, 0));
    // The count is asserted so the loop never indexes past GenreNames; 148 is the same size
    // ui_core_test checks.
    ASSERT_EQ(count, 148);
    const auto& names = ui::GenreNames();
    for (int i = 0; i < count; ++i) {
        // The buffer of 64 characters assumes every genre name fits in it.
        wchar_t text[64] = {};
        SendMessageW(genre, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(text, names[static_cast<std::size_t>(i)]);
    }
}

// Ticking optCustom enables txtScheme and optAuto disables it; the two capitals boxes can never
// both be ticked.
TEST_F(TagDialogTest, TheOptionsEnableTheSchemeAndTheCapitalsExcludeEachOther) {
    LoadTag();
    Click(T_(L"optCustom"));
    EXPECT_TRUE(T_<OptionButton>(L"optCustom").Value());
    EXPECT_FALSE(T_<OptionButton>(L"optAuto").Value());
    EXPECT_TRUE(T_(L"txtScheme").Enabled());
    Click(T_(L"optAuto"));
    EXPECT_FALSE(T_<OptionButton>(L"optCustom").Value());
    EXPECT_FALSE(T_(L"txtScheme").Enabled());

    auto& caps = T_<CheckBox>(L"chkCaps");
    auto& first = T_<CheckBox>(L"chkCapsFirst");
    Click(first);
    // Ticking caps clears chkCapsFirst, and the reverse holds below.
    Click(caps);
    EXPECT_EQ(caps.Value(), 1);
    EXPECT_EQ(first.Value(), 0);
    Click(first);
    EXPECT_EQ(first.Value(), 1);
    EXPECT_EQ(caps.Value(), 0);
    // Clearing a box does not set the other, so both may end up clear.
    Click(first);  // both may be clear
    EXPECT_EQ(first.Value(), 0);
    EXPECT_EQ(caps.Value(), 0);
}

TEST_F(TagDialogTest, ClearEmptiesTheFiveFieldsOnly) {
    LoadTag();
    Click(T_(L"optCustom"));
    SetTextOf(T_(L"txtScheme"), L"N - T");
    Click(T_(L"chkCaps"));
    for (const wchar_t* field : kFields) SetTextOf(T_(field), L"值 value");
    Click(T_(L"cmdClear"));
    // Only the five kFields are emptied; the scheme, the option and the capitals box keep their
    // state.
    for (const wchar_t* field : kFields) EXPECT_EQ(T_(field).Text(), L"");
    EXPECT_EQ(T_(L"txtScheme").Text(), L"N - T");
    EXPECT_TRUE(T_<OptionButton>(L"optCustom").Value());
    EXPECT_EQ(T_<CheckBox>(L"chkCaps").Value(), 1);
}

// OK with the custom option and an empty scheme shows a message box and returns without closing or
// saving.
TEST_F(TagDialogTest, OkWithACustomSchemeMissingSaysSoAndKeepsTheDialogOpen) {
    auto& tag = LoadTag();
    Click(T_(L"optCustom"));
    const auto [caption, text] = OkWithMessage();
    EXPECT_EQ(caption, L"Sonorell");
    EXPECT_EQ(text, L"请输入你的自定义文件名组合或选择 '自动检测'.");
    ASSERT_NE(tag.hwnd(), nullptr);
    EXPECT_TRUE(IsWindowVisible(tag.hwnd()));
    // Saved keys begin with the form's name, so its absence means OK wrote nothing.
    EXPECT_EQ(StateText().find("frmTag"), std::string::npos) << "nothing is saved";

    // A scheme of blanks is not empty.
    SetTextOf(T_(L"txtScheme"), L"   ");
    // Three blanks pass the emptiness check, so OK saves and closes, leaving the dialog without a
    // window.
    Click(T_(L"cmdOK"));
    EXPECT_EQ(tag.hwnd(), nullptr);
    // Saved (the profile functions keep no blanks around a value).
    EXPECT_NE(StateText().find("frmTag.optCustom.Value=True\r\n"), std::string::npos) << StateText();
}

TEST_F(TagDialogTest, OkSavesAndTheNextLoadBringsTheValuesBack) {
    auto& tag = LoadTag();
    Click(T_(L"optCustom"));
    SetTextOf(T_(L"txtScheme"), L"N - A - T");
    SetTextOf(T_(L"txtArtist"), L"王菲");
    SetTextOf(T_(L"txtAlbum"), L"Album & Co 100%");
    SetTextOf(T_(L"txtYear"), L"1999");
    SetTextOf(T_(L"cmbGenre"), L"My Own Genre");  // not in the list: kept as typed
    SetTextOf(T_(L"txtComment"), L"备注");
    Click(T_(L"chkCapsFirst"));
    Click(T_(L"cmdOK"));
    ASSERT_EQ(tag.hwnd(), nullptr);

    // A new instance reads back what OK wrote to the state file.
    LoadTag();
    EXPECT_TRUE(T_<OptionButton>(L"optCustom").Value());
    EXPECT_FALSE(T_<OptionButton>(L"optAuto").Value());
    // The restored option's reaction runs on load, so txtScheme is enabled again as well as
    // ticked.
    EXPECT_TRUE(T_(L"txtScheme").Enabled());  // the restored option ran its reaction
    EXPECT_EQ(T_(L"txtScheme").Text(), L"N - A - T");
    EXPECT_EQ(T_(L"txtArtist").Text(), L"王菲");
    EXPECT_EQ(T_(L"txtAlbum").Text(), L"Album & Co 100%");
    EXPECT_EQ(T_(L"txtYear").Text(), L"1999");
    EXPECT_EQ(T_(L"cmbGenre").Text(), L"My Own Genre");
    EXPECT_EQ(T_(L"txtComment").Text(), L"备注");
    EXPECT_EQ(T_<CheckBox>(L"chkCapsFirst").Value(), 1);
    EXPECT_EQ(T_<CheckBox>(L"chkCaps").Value(), 0);

    // Automatic detection with an empty scheme saves and closes too.
    Click(T_(L"optAuto"));
    SetTextOf(T_(L"txtScheme"), L"");
    Click(T_(L"cmdOK"));
    // Reads through tag_ because the reference from the first LoadTag is no longer valid after the
    // second replaced the instance.
    EXPECT_EQ(tag_->hwnd(), nullptr);
    LoadTag();
    EXPECT_TRUE(T_<OptionButton>(L"optAuto").Value());
    EXPECT_FALSE(T_(L"txtScheme").Enabled());
}

// Resizing only changes the width, never below kTagMinWidth; frames and fields stretch, and OK and
// Cancel stay centred.
TEST_F(TagDialogTest, ItCanOnlyBeMadeWiderAndKeepsItsButtonsCentred) {
    auto& tag = LoadTag();
    const HWND h = tag.hwnd();
    auto outer = [&] {
        RECT r{};
        GetWindowRect(h, &r);
        return std::make_pair(static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
    };
    EXPECT_EQ(outer().second, Px(ui::kTagHeight));
    SetWindowPos(h, nullptr, 0, 0, Px(3000), Px(3000), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // A 3000 by 3000 twip request comes back clamped: width raised to kTagMinWidth, height held at
    // kTagHeight.
    EXPECT_EQ(outer(), std::make_pair(Px(ui::kTagMinWidth), Px(ui::kTagHeight)));
    SetWindowPos(h, nullptr, 0, 0, Px(ui::kTagMinWidth), Px(7000), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(outer().second, Px(ui::kTagHeight));

    SetWindowPos(h, nullptr, 0, 0, Px(9000), Px(ui::kTagHeight), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ASSERT_EQ(outer().first, Px(9000));
    // The expected positions come from ComputeTagLayout on the dialog's own outer width in twips,
    // then converted with Px.
    const ui::TagLayout l = ui::ComputeTagLayout(tag.OuterWidthTwips());
    auto width = [](HWND c) {
        const RECT r = PlaceInParent(c);
        return r.right - r.left;
    };
    EXPECT_EQ(width(T_(L"Frame1").hwnd()), Px(l.frameWidth));
    EXPECT_EQ(width(T_(L"Frame2").hwnd()), Px(l.frameWidth));
    for (const wchar_t* field : kFields) EXPECT_EQ(width(T_(field).hwnd()), Px(l.fieldWidth));
    EXPECT_EQ(PlaceInParent(T_(L"cmdOK").hwnd()).left, Px(l.okLeft));
    EXPECT_EQ(PlaceInParent(T_(L"cmdCancel").hwnd()).left, Px(l.cancelLeft));
    // Centred on the outer width: the pair stands as far from the outer
    // left edge as from the outer right edge (the client area is narrower
    // by the two frame borders).
    const int client = ClientRect(h).right;
    const int gapLeft = PlaceInParent(T_(L"cmdOK").hwnd()).left;
    const int gapRight = client - PlaceInParent(T_(L"cmdCancel").hwnd()).right;
    // Allows one pixel for rounding when the gap difference is set against the frame borders.
    EXPECT_NEAR(gapLeft - gapRight, outer().first - client, 1);
    // What does not move.
    EXPECT_EQ(PlaceInParent(T_(L"txtScheme").hwnd()).left, Px(2700));
    EXPECT_EQ(width(T_(L"txtScheme").hwnd()), Px(1500));
    EXPECT_EQ(PlaceInParent(T_(L"cmdClear").hwnd()).left, Px(2880));
}

// The dialog shown by the main window's tag button, worked from a second
// thread while the main window's thread runs its modal loop.
struct ModalSeen {
    HWND dialog = nullptr;
    bool topmost = false;
    // Starts true so that the check that it went false fails if the helper thread never read it.
    bool ownerEnabled = true;
    std::wstring artist;
};

HWND ChildNamed(HWND dialog, int id) {
    // The fields sit in frames: search the whole tree.
    struct S {
        int id;
        HWND found;
    } s{id, nullptr};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<S*>(p);
            // Enumeration covers every descendant; returning FALSE stops it at the first control
            // with the id, and found stays null if none matches.
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

TEST_F(TagDialogTest, CancelAndTheCloseBoxLoseTheEdits) {
    LoadTag();
    SetTextOf(T_(L"txtArtist"), L"Before");
    const int artistId = T_(L"txtArtist").id();
    // OK saves "Before", which the modal passes below must show and keep.
    Click(T_(L"cmdOK"));
    Click(Main().FindControl(L"chkTag")->hwnd());

    // Runs twice, once dismissing by Cancel and once by the close box; each pass opens the dialog
    // with the main window's cmdTag.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "cancel");
        ModalSeen seen;
        WhileAnsweringOn(
            [&](DWORD) {
                seen.dialog = WaitForWindow(L"标签配置");
                ASSERT_NE(seen.dialog, nullptr);
                seen.ownerEnabled = IsWindowEnabled(Main().hwnd()) != FALSE;
                // GetDlgItem only finds direct children, and the fields sit in frames, hence the
                // search by id.
                HWND artist = ChildNamed(seen.dialog, artistId);
                seen.artist = TextOf(artist);
                // The edit is made from the helper thread while the dialog is modal; it must not
                // survive the dismissal.
                SendMessageW(artist, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Edited"));
                if (closeBox) {
                    PostMessageW(seen.dialog, WM_CLOSE, 0, 0);
                } else {
                    // BM_CLICK is posted to the dialog's IDCANCEL child, so Cancel runs as if
                    // pressed.
                    PostMessageW(GetDlgItem(seen.dialog, IDCANCEL), BM_CLICK, 0, 0);
                }
            },
            [&] { Click(Main().FindControl(L"cmdTag")->hwnd()); });
        EXPECT_FALSE(seen.ownerEnabled) << "the main window takes no input while the dialog is shown";
        // Once the dialog is dismissed the main window is enabled again.
        EXPECT_TRUE(IsWindowEnabled(Main().hwnd()));
        EXPECT_EQ(seen.artist, L"Before");
        EXPECT_FALSE(IsWindow(seen.dialog));
        // The next job sees the saved artist.
        EXPECT_EQ(Main().ReadSettings().tagArtist, L"Before");
        EXPECT_EQ(FieldText(*Main().LoadedTagDialog(), L"txtArtist"), L"Before");
    }
}

TEST_F(TagDialogTest, OnTopWithTheMainWindow) {
    Click(Main().FindControl(L"chkOntop")->hwnd());
    ASSERT_TRUE(IsTopmost(Main().hwnd()));
    ModalSeen seen;
    WhileAnsweringOn(
        [&](DWORD) {
            seen.dialog = WaitForWindow(L"标签配置");
            ASSERT_NE(seen.dialog, nullptr);
            seen.topmost = IsTopmost(seen.dialog);
            PostMessageW(seen.dialog, WM_CLOSE, 0, 0);
        },
        [&] { Click(Main().FindControl(L"cmdTag")->hwnd()); });
    EXPECT_TRUE(seen.topmost);
}

TEST_F(TagDialogTest, TheMainWindowStillGoesOnTopWithTheDialogLoadedHidden) {
    Click(Main().FindControl(L"chkTag")->hwnd());
    Main().ReadSettings();  // what a job does first: loads the dialog hidden
    ASSERT_NE(Main().LoadedTagDialog(), nullptr);
    ASSERT_TRUE(IsWindow(Main().LoadedTagDialog()->hwnd()));
    Click(Main().FindControl(L"chkOntop")->hwnd());
    EXPECT_TRUE(IsTopmost(Main().hwnd()));
    Click(Main().FindControl(L"chkOntop")->hwnd());
    EXPECT_FALSE(IsTopmost(Main().hwnd()));
}

TEST_F(TagDialogTest, AnEncodeJobWithTaggingLoadsItHiddenAndTheButtonShowsItUnchanged) {
    LoadTag();
    SetTextOf(T_(L"txtArtist"), L"Saved");
    SetTextOf(T_(L"cmbGenre"), L"Trip-Hop");
    Click(T_(L"cmdOK"));
    // Destroys the test's own instance so the only loaded dialog is the one the main window makes
    // itself.
    tag_.reset();

    Click(Main().FindControl(L"chkTag")->hwnd());
    std::wstring refusal;
    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND box = WaitForDialog(thread);
            ASSERT_NE(box, nullptr);
            refusal = MessageBoxText(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        [&] { Click(Main().FindControl(L"cmdGo")->hwnd()); });
    EXPECT_EQ(refusal, L"   无动作!");  // the empty list: the dialog was read first

    TagDialog* hidden = Main().LoadedTagDialog();
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(hidden->hwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden->hwnd()));
    EXPECT_EQ(FieldText(*hidden, L"txtArtist"), L"Saved");
    EXPECT_EQ(FieldText(*hidden, L"cmbGenre"), L"Trip-Hop");
    const JobSettings s = Main().ReadSettings();
    EXPECT_TRUE(s.tagFiles);
    // The auto option was the default when OK saved, so the settings report automatic detection.
    EXPECT_TRUE(s.tagAuto);
    EXPECT_EQ(s.tagGenre, L"Trip-Hop");

    // Shown by the button: the same window, with what it holds now.
    SetTextOf(*hidden->FindControl(L"txtAlbum"), L"Unsaved album");
    const HWND before = hidden->hwnd();
    ModalSeen seen;
    std::wstring album;
    const int albumId = hidden->FindControl(L"txtAlbum")->id();
    WhileAnsweringOn(
        [&](DWORD) {
            seen.dialog = WaitForWindow(L"标签配置");
            ASSERT_NE(seen.dialog, nullptr);
            album = TextOf(ChildNamed(seen.dialog, albumId));
            PostMessageW(seen.dialog, WM_CLOSE, 0, 0);
        },
        [&] { Click(Main().FindControl(L"cmdTag")->hwnd()); });
    // The same window handle: the button shows the hidden instance instead of loading a new one,
    // so unsaved text is shown as it stands.
    EXPECT_EQ(seen.dialog, before);
    EXPECT_EQ(album, L"Unsaved album");

    // Closing the main window with the dialog loaded hidden ends the program.
    WhileAnsweringOn(
        [&](DWORD thread) {
            HWND box = WaitForDialog(thread);
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        [&] { Click(Main().FindControl(L"cmdGo")->hwnd()); });
    ASSERT_NE(Main().LoadedTagDialog(), nullptr);
    const HWND hiddenAgain = Main().LoadedTagDialog()->hwnd();
    ASSERT_TRUE(IsWindow(hiddenAgain));
    CloseMain();
    // Closing the main window also destroyed the hidden dialog it held.
    EXPECT_FALSE(IsWindow(hiddenAgain));
    // Not saved on the way out.
    EXPECT_EQ(StateText().find("Unsaved album"), std::string::npos);
}

}  // namespace
}  // namespace sonorell::testing
