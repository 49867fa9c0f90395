// The real common dialogs under Wine, answered from a second thread.
#include "sonorell/dialogs/file_dialogs_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/window_text_win32.h"
#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "sonorell/dialogs/centring.h"
#include "sonorell/dialogs/dialog_texts.h"
#include "sonorell/dialogs/file_dialogs_detail_win32.h"

namespace sonorell {
namespace {

using namespace std::string_literals;
using testing::WhileAnswering;

// Bar-separated filter: display text and pattern alternate in five pairs. The dialog's filter
// combo is expected to list only the five display texts, in this order.
const std::wstring kListFilter =
    L"支持文件 (*.wav, *.flac, *.ogg)|*.wav;*.flac;*.ogg|WAVE 文件 (*.wav)|*.wav|"
    L"FLAC 文件 (*.flac)|*.flac|Ogg 文件 (*.ogg)|*.ogg|All 文件 (*.*)|*.*";
// The s suffix keeps the embedded NUL, which a plain wide literal would end the string at.
const std::wstring kTextFilter = L"文本文档 (*.txt)\0*.txt"s;

// Both types hold the edges as left, top, right, bottom, so the fields copy across one for one.
ScreenRect ToScreenRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// What the answering thread saw of the dialog before it confirmed it.
struct Seen {
    HWND dialog = nullptr;
    std::wstring caption;
    RECT rect{};  // once it stopped moving
    RECT owner{};
    std::vector<std::wstring> filters;
    // Stays -1 when the dialog has no filter combo.
    int filterSelected = -1;
};

// Waits for the dialog, notes what it shows once it has stopped moving,
// then lets `act` answer it.
std::function<void(DWORD)> Answerer(Seen& seen, HWND owner, std::function<void(HWND)> act) {
    // seen is captured by reference and must outlive the answering thread; WhileAnswering joins
    // that thread before it returns.
    return [&seen, owner, act](DWORD windowThread) {
        seen.dialog = testing::WaitForDialog(windowThread);
        // With no dialog, seen.dialog stays null and act never runs; ExpectCentred reports this as
        // a failed assertion.
        if (seen.dialog == nullptr) return;
        seen.caption = common::WindowText(seen.dialog);
        seen.owner = testing::WindowRect(owner);
        RECT last = testing::WindowRect(seen.dialog);
        // The predicate sleeps 200 ms and then compares each reading with the one before it,
        // accepting when they match. The first reading is compared with the one taken just above.
        seen.rect = testing::SettledRect(seen.dialog, [&last](const RECT& r) {
            Sleep(200);
            const bool still = EqualRect(&r, &last);
            last = r;
            return still;
        });
        // A dialog without a filter combo leaves filters empty and filterSelected at -1.
        if (HWND combo = GetDlgItem(seen.dialog, testing::kFilterCombo)) {
            const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[256] = {};
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                seen.filters.emplace_back(text);
            }
            // The zero-based index of the filter shown, or CB_ERR (-1) when none is selected.
            seen.filterSelected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        }
        act(seen.dialog);
    };
}

// Notes the dialog's rectangle as it stands when it is activated: after the
// centring hook (installed later, so called earlier) has moved it, and
// before the dialog does anything else to its size.
class ActivationObserver {
public:
    ActivationObserver() {
        // The state is static because the hook procedure has no object to reach. Resetting it here
        // gives each test a fresh reading, so only one observer should live at a time.
        activated_ = RECT{};
        seen_ = false;
        // A WH_CBT hook on this thread only, the thread that goes on to show the dialog.
        hook_ = SetWindowsHookExW(WH_CBT, Observe, nullptr, GetCurrentThreadId());
    }
    ~ActivationObserver() { UnhookWindowsHookEx(hook_); }
    ActivationObserver(const ActivationObserver&) = delete;
    ActivationObserver& operator=(const ActivationObserver&) = delete;

    bool Seen() const { return seen_; }
    const RECT& Activated() const { return activated_; }

private:
    static LRESULT CALLBACK Observe(int code, WPARAM wParam, LPARAM lParam) {
        // Only the first #32770 activation is recorded; seen_ makes later activations, such as a
        // message box, leave the rectangle alone.
        if (code == HCBT_ACTIVATE && !seen_) {
            HWND window = reinterpret_cast<HWND>(wParam);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring(className) == L"#32770") {
                activated_ = testing::WindowRect(window);
                seen_ = true;
            }
        }
        // Passes the event on to hooks installed before this one, so their handling still takes
        // place.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_ = nullptr;
    static inline RECT activated_{};
    static inline bool seen_ = false;
};

// The dialog went to the middle of its owner or of the screen, computed from
// the size it had when it was activated, and stayed there.
void ExpectCentred(const Seen& seen, const ActivationObserver& observer, bool overOwner) {
    // A failed ASSERT here returns from this helper only, skipping the checks below but not the
    // rest of the test.
    ASSERT_NE(seen.dialog, nullptr) << "no dialog appeared";
    ASSERT_TRUE(observer.Seen()) << "the dialog was never activated";
    const RECT& a = observer.Activated();
    // Computed from the size at activation, because the dialog may still resize afterwards. Both
    // the activated top-left and the settled top-left must equal this point. The screen case uses
    // the primary screen's size.
    const ScreenPoint at =
        overOwner ? CentreOverOwner(ToScreenRect(seen.owner), ToScreenRect(a))
                  : CentreOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ToScreenRect(a));
    EXPECT_EQ(a.left, at.x);
    EXPECT_EQ(a.top, at.y);
    EXPECT_EQ(seen.rect.left, at.x);
    EXPECT_EQ(seen.rect.top, at.y);
}

// PostMessageW returns at once, so the answering thread can return while the window thread
// finishes the dialog.
void Confirm(HWND dialog, const std::wstring& typed) {
    testing::TypeFileName(dialog, typed);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Opens `folder` in the dialog (typing a folder and confirming browses
// into it), then types `names` and confirms.
void ConfirmIn(HWND dialog, const std::wstring& folder, const std::wstring& names) {
    testing::TypeFileName(dialog, folder);
    // SendMessageW waits until the dialog has handled the folder, so the names below are typed
    // into the folder's listing.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    Confirm(dialog, names);
}

void PickFilter(HWND dialog, int index) {
    HWND combo = GetDlgItem(dialog, testing::kFilterCombo);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL alone sends the dialog no notification, so the two a user's pick produces are
    // sent by hand: SELENDOK, then SELCHANGE.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(testing::kFilterCombo, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(testing::kFilterCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Odd sizes, so the halves matter.
        owner_ = testing::CreateOwnerWindow(101, 77, 701, 523);
        // The folder is reused across runs; its name takes double-byte characters in code page
        // 936.
        folder_ = testing::MakeFolderWithFiles(L"音乐", {L"a.wav", L"b.wav", L"c.flac", L"list.txt"});
    }
    void TearDown() override { DestroyWindow(owner_); }

    HWND owner_ = nullptr;
    std::wstring folder_;
};

TEST_F(FileDialogs, OpenOneFileInADoubleByteFolderCentredOnTheScreen) {
    Seen seen;
    ActivationObserver observer;
    // ShowOpenDialog blocks this thread until the answerer confirms. In these tests a false last
    // argument goes with centring on the screen and true with centring over the owner.
    const FileDialogResult r = WhileAnswering(Answerer(seen, owner_, [&](HWND d) { Confirm(d, folder_ + L"\\a.wav"); }),
                                              [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    ExpectCentred(seen, observer, false);
    EXPECT_EQ(seen.caption, kOpenDialogTitle.c_str());
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.fileCount, 1);
    EXPECT_EQ(r.folderPath, folder_ + L"\\");
    EXPECT_EQ(r.fileNames, std::vector<std::wstring>{L"a.wav"});
    // Once the dialog has closed, no centring hook may remain to move later windows of this
    // thread.
    EXPECT_FALSE(detail::CentringHookInstalled());
}

TEST_F(FileDialogs, NamesTheCodePageCannotExpressComeBackAsTheyAre) {
    // Code page 936 has no Hangul: an ANSI dialog would hand back "???.wav",
    // which the tools would expand as a wildcard.
    const std::wstring korean = testing::MakeFolderWithFiles(L"한국", {L"한국어.wav", L"abc.wav", L"목록.txt"});
    Seen one;
    FileDialogResult r = WhileAnswering(Answerer(one, owner_, [&](HWND d) { Confirm(d, korean + L"\\한국어.wav"); }),
                                        [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    EXPECT_EQ(r.folderPath, korean + L"\\");
    EXPECT_EQ(r.fileNames, std::vector<std::wstring>{L"한국어.wav"});

    Seen several;
    // Typing a folder and then quoted names selects several files; the result keeps the typed
    // order, not the folder's order.
    r = WhileAnswering(Answerer(several, owner_, [&](HWND d) { ConfirmIn(d, korean, L"\"abc.wav\" \"한국어.wav\""); }),
                       [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    EXPECT_EQ(r.folderPath, korean);
    EXPECT_EQ(r.fileNames, (std::vector<std::wstring>{L"abc.wav", L"한국어.wav"}));

    Seen saved;
    r = WhileAnswering(Answerer(saved, owner_, [&](HWND d) { Confirm(d, korean + L"\\목록.txt"); }),
                       [&] { return ShowSaveDialog(owner_, kTextFilter, true, true); });
    EXPECT_EQ(r.folderPath, korean + L"\\");
    EXPECT_EQ(r.fileNames, std::vector<std::wstring>{L"목록.txt"});
}

TEST_F(FileDialogs, OpenSeveralFilesCentredOverTheOwner) {
    Seen seen;
    ActivationObserver observer;
    const FileDialogResult r = WhileAnswering(
        Answerer(seen, owner_, [&](HWND d) { ConfirmIn(d, folder_, L"\"b.wav\" \"a.wav\" \"c.flac\""); }),
        [&] { return ShowOpenDialog(owner_, kListFilter, true); });
    ExpectCentred(seen, observer, true);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.folderPath, folder_);
    EXPECT_EQ(r.fileCount, 3);
    EXPECT_EQ(r.fileNames, (std::vector<std::wstring>{L"b.wav", L"a.wav", L"c.flac"}));
}

TEST_F(FileDialogs, OpenSeveralFilesInADriveRoot) {
    // The dialogs run in the C: drive of a Wine prefix of their own.
    testing::MakeFile(L"C:\\sonorell-root-1.wav");
    testing::MakeFile(L"C:\\sonorell-root-2.wav");
    Seen seen;
    const FileDialogResult r = WhileAnswering(
        Answerer(seen, owner_,
                 [&](HWND d) { ConfirmIn(d, L"C:\\", L"\"sonorell-root-1.wav\" \"sonorell-root-2.wav\""); }),
        [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    EXPECT_EQ(r.folderPath, L"C:\\");
    EXPECT_EQ(r.fileNames, (std::vector<std::wstring>{L"sonorell-root-1.wav", L"sonorell-root-2.wav"}));
}

TEST_F(FileDialogs, CancelGivesTheCancelledResult) {
    Seen seen;
    ActivationObserver observer;
    const FileDialogResult r =
        WhileAnswering(Answerer(seen, owner_, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                       [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    // A cancelled dialog is still checked for centring, because it is placed when it is activated,
    // before any answer.
    ExpectCentred(seen, observer, false);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.selectionTooLarge);
    EXPECT_EQ(r.fileCount, 0);
    EXPECT_TRUE(r.fileNames.empty());
    EXPECT_TRUE(r.folderPath.empty());
    EXPECT_FALSE(detail::CentringHookInstalled());
}

TEST_F(FileDialogs, BarFilterOffersThePairsAndThePickedFilterIsOfferedAgain) {
    Seen first;
    WhileAnswering(Answerer(first, owner_,
                            [&](HWND d) {
                                // Index 2 is the FLAC pair. The next dialogs below expect index 2
                                // to be selected again, even a save dialog with a different
                                // filter.
                                PickFilter(d, 2);
                                Confirm(d, folder_ + L"\\c.flac");
                            }),
                   [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    EXPECT_EQ(first.filters,
              (std::vector<std::wstring>{L"支持文件 (*.wav, *.flac, *.ogg)", L"WAVE 文件 (*.wav)",
                                         L"FLAC 文件 (*.flac)", L"Ogg 文件 (*.ogg)", L"All 文件 (*.*)"}));

    // The same filter written with NULs, in the next open dialog.
    const std::wstring withNuls =
        L"支持文件 (*.wav, *.flac, *.ogg)\0*.wav;*.flac;*.ogg\0WAVE 文件 (*.wav)\0*.wav\0"
        L"FLAC 文件 (*.flac)\0*.flac\0Ogg 文件 (*.ogg)\0*.ogg\0All 文件 (*.*)\0*.*"s;
    Seen second;
    WhileAnswering(Answerer(second, owner_, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                   [&] { return ShowOpenDialog(owner_, withNuls, false); });
    // The bar-separated and NUL-separated forms of one filter must give the same list.
    EXPECT_EQ(second.filters, first.filters);
    EXPECT_EQ(second.filterSelected, 2);

    // And in a save dialog with three pairs.
    Seen third;
    WhileAnswering(Answerer(third, owner_, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                   [&] { return ShowSaveDialog(owner_, L"A\0*.a\0B\0*.b\0C\0*.c"s, false, true); });
    // Three pairs means three display texts; index 2, picked in the first dialog, is still in
    // range here.
    EXPECT_EQ(third.filters.size(), 3u);
    EXPECT_EQ(third.filterSelected, 2);
}

TEST_F(FileDialogs, SaveExistingFileReturnsAtOnceCentredOverTheOwner) {
    Seen seen;
    ActivationObserver observer;
    const FileDialogResult r =
        WhileAnswering(Answerer(seen, owner_, [&](HWND d) { Confirm(d, folder_ + L"\\list.txt"); }),
                       [&] { return ShowSaveDialog(owner_, kTextFilter, true, true); });
    ExpectCentred(seen, observer, true);
    EXPECT_EQ(seen.caption, kSaveDialogTitle.c_str());
    EXPECT_EQ(seen.filters, std::vector<std::wstring>{L"文本文档 (*.txt)"});
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.fileCount, 1);
    EXPECT_EQ(r.folderPath, folder_ + L"\\");
    EXPECT_EQ(r.fileNames, std::vector<std::wstring>{L"list.txt"});
}

TEST_F(FileDialogs, SaveNewNameAndCancel) {
    Seen seen;
    ActivationObserver observer;
    FileDialogResult r = WhileAnswering(Answerer(seen, owner_, [&](HWND d) { Confirm(d, folder_ + L"\\新.txt"); }),
                                        [&] { return ShowSaveDialog(owner_, kTextFilter, false, false); });
    ExpectCentred(seen, observer, false);
    EXPECT_EQ(r.folderPath, folder_ + L"\\");
    EXPECT_EQ(r.fileNames, std::vector<std::wstring>{L"新.txt"});

    Seen cancelled;
    r = WhileAnswering(Answerer(cancelled, owner_, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                       [&] { return ShowSaveDialog(owner_, kTextFilter, true, true); });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.fileCount, 0);
    EXPECT_TRUE(r.fileNames.empty());
}

TEST_F(FileDialogs, OpenTakesHundredsOfNames) {
    // More than 200 names, and far more than 2048 bytes of them.
    std::vector<std::wstring> names;
    std::wstring typed;
    const std::wstring many = testing::MakeFolderWithFiles(L"many", {});
    // Each name has 38 characters, so with two quotes and a space the typed text reaches 300 × 41
    // = 12,300 characters.
    for (int i = 1; i <= 300; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"track %03d from a long album title.flac", i);
        testing::MakeFile(many + L"\\" + name);
        names.emplace_back(name);
        typed += L"\"" + names.back() + L"\" ";
    }
    Seen seen;
    const FileDialogResult r = WhileAnswering(Answerer(seen, owner_, [&](HWND d) { ConfirmIn(d, many, typed); }),
                                              [&] { return ShowOpenDialog(owner_, kListFilter, false); });
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.folderPath, many);
    EXPECT_EQ(r.fileCount, 300);
    EXPECT_EQ(r.fileNames, names);
}

TEST_F(FileDialogs, SelectionThatDoesNotFitIsToldToTheUser) {
    Seen seen;
    std::wstring message;
    std::wstring caption;
    const FileDialogResult r = WhileAnswering(
        [&](DWORD windowThread) {
            Answerer(seen, owner_,
                     [&](HWND d) { ConfirmIn(d, folder_, L"\"a.wav\" \"b.wav\" \"c.flac\""); })(windowThread);
            // Skips the file dialog, which may still be visible, and takes the next dialog of the
            // thread: the message box.
            HWND box = testing::WaitForDialog(windowThread, [&](HWND w) { return w != seen.dialog; });
            if (box == nullptr) return;
            caption = common::WindowText(box);
            message = common::WindowText(GetDlgItem(box, 0xFFFF));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        // Room for the folder but not for all three names.
        [&] { return detail::ShowOpenDialogWithBuffer(owner_, kListFilter, false, folder_.size() + 12); });
    EXPECT_EQ(caption, kProgramTitle);
    EXPECT_EQ(message, kSelectionTooLargeMessage.c_str());
    // A selection that overflows is both cancelled and marked too large, holding no names.
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.selectionTooLarge);
    EXPECT_EQ(r.fileCount, 0);
}

TEST_F(FileDialogs, HookOfADialogThatNeverShowedIsRemoved) {
    // A dialog that fails before its first activation must not leave the
    // hook to move the next window this thread activates.
    const BOOL shown = detail::RunWithCentringHook(owner_, true, [] { return FALSE; });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(detail::CentringHookInstalled());
    // A new window at 3, 5 must still be at 3, 5 after activation; a leftover hook would have
    // moved it.
    HWND other = testing::CreateOwnerWindow(3, 5, 211, 97);
    SetActiveWindow(other);
    const RECT r = testing::WindowRect(other);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 5);
    DestroyWindow(other);
}

}  // namespace
}  // namespace sonorell
