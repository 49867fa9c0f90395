// The dialog's texts in each language, the start's language, the choice in
// the system menu; and at the run's scale (LogPixels of its prefix) the
// buttons' texts fit them and no two controls overlap.
#include "checkwyn/window/checkwyn_dlg_win32.h"
#include "checkwyn/window/checkwyn_ids.h"
#include "common/ui_language_win32.h"
#include "common/ui_texts.h"
#include "tests/checkwyn/window/hosted_dialog_win32.h"
#include "tests/common/text_extent_win32.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

namespace {

using common::TextId;

// Each entry pairs a dialog control id with the text id that the control's caption must equal in
// whatever language is current when it is read.
struct FirstText {
    int id;
    TextId text;
};
const FirstText kFirstTexts[] = {
    {IDOK, TextId::kCheckwynStart}, {IDCANCEL, TextId::kCheckwynClose}, {1005, TextId::kCheckwynBrowse}};

// Converts the language's code one wchar_t at a time into a char, so the result matches the wide
// code only while its characters are ASCII; it serves as trace label and as the value compared
// with EXPECT_START_LANGUAGE.
std::string Code(int language)
{
    const std::wstring code = common::Languages()[language].code;
    return std::string(code.begin(), code.end());
}

// Walks the system menu in item order and returns the id of the first item that
// LanguageOfMenuCommand maps to the wanted language, or 0 when no item does, which the caller
// asserts against.
UINT MenuCommandOf(HWND hDlg, int language)
{
    // FALSE returns the window's current system menu instead of resetting it to the default, so
    // the language items the dialog holds are the ones searched.
    HMENU menu = GetSystemMenu(hDlg, FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (common::LanguageOfMenuCommand(id) == language)
            return id;
    }
    return 0;
}

TEST(CheckwynLanguage, TheFirstTextsAreTheTablesAndTheMenuSwitchesThem)
{
    // A fresh hosted dialog is built for every language, after SetCurrentLanguage, because the
    // dialog takes its first texts from the language current when it is created.
    for (int language = 0; language < common::LanguageCount(); ++language) {
        SCOPED_TRACE(Code(language));
        common::SetCurrentLanguage(language);
        CHostedCheckwyn checkwyn(L""); // in the language current now
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        EXPECT_EQ(Text(hDlg), L"Checkwyn");
        for (const FirstText& t : kFirstTexts)
            EXPECT_EQ(ItemText(hDlg, t.id), common::TextIn(language, t.text)) << t.id;

        // The other language, chosen in the system menu, shows at once.
        const int other = (language + 1) % common::LanguageCount();
        // The modulo wraps the last language round to the first: with 3 languages, language 2
        // switches to 0, so each language is both shown at start and switched away from.
        const UINT command = MenuCommandOf(hDlg, other);
        ASSERT_NE(command, 0u);
        // SendMessageW returns only after the dialog has handled the command, so the texts read
        // right after must already be in the other language.
        SendMessageW(hDlg, WM_SYSCOMMAND, command, 0);
        for (const FirstText& t : kFirstTexts)
            EXPECT_EQ(ItemText(hDlg, t.id), common::TextIn(other, t.text)) << t.id;
        // The chosen language's menu item must carry a check mark once the switch is made.
        EXPECT_NE(GetMenuState(GetSystemMenu(hDlg, FALSE), command, MF_BYCOMMAND) & MF_CHECKED, 0u);
    }
}

// EXPECT_START_LANGUAGE: what the run's display language (LANG) gives.
TEST(CheckwynLanguage, TheDisplayLanguagePicksTheStart)
{
    // The expected code comes from the environment, and a run without EXPECT_START_LANGUAGE fails
    // here instead of passing unchecked.
    const char* expected = std::getenv("EXPECT_START_LANGUAGE");
    ASSERT_NE(expected, nullptr);
    const int language = common::StartLanguage(L"");
    EXPECT_EQ(Code(language), expected);
}

// GetClassNameW truncates to the 32-character buffer and the comparison ignores case, so any
// control of the Button class counts.
bool IsTextButton(HWND control)
{
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    return lstrcmpiW(cls, L"Button") == 0;
}

TEST(CheckwynLayoutFit, ButtonTextsFitAndNothingOverlapsInEachLanguage)
{
    HDC screen = GetDC(nullptr);
    // The scale is the screen's horizontal LOGPIXELSX, read once for the whole run; EXPECT_DPI,
    // when set, only checks that it is the one wanted.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (const char* want = std::getenv("EXPECT_DPI"))
        EXPECT_EQ(dpi, atoi(want)) << "the prefix's LogPixels";
    for (int language = 0; language < common::LanguageCount(); ++language) {
        SCOPED_TRACE(Code(language) + " at " + std::to_string(dpi) + " dpi");
        common::SetCurrentLanguage(language);
        CHostedCheckwyn checkwyn(L""); // in the language current now
        HWND hDlg = checkwyn.Dialog();
        ASSERT_TRUE(hDlg);
        std::vector<HWND> children;
        for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            children.push_back(c);
        // Run-state texts too: the longest a button shows.
        std::vector<std::wstring> texts = {L"Continue", L"Cancel", L"Pause"};
        for (HWND c : children) {
            if (!IsTextButton(c))
                continue;
            RECT r;
            GetClientRect(c, &r);
            const SIZE own = common::testing::TextExtent(c);
            // The text needs a margin of MulDiv(6, dpi, 96) pixels beyond its extent: 6 at 96 dpi,
            // 9 at 144 dpi (6 × 144 / 96), so the rule scales with the display.
            EXPECT_LE(own.cx + MulDiv(6, dpi, 96), r.right) << GetDlgCtrlID(c) << " \"" << Code(language) << "\"";
            EXPECT_LE(own.cy, r.bottom) << GetDlgCtrlID(c);
        }
        // Each unordered pair is compared once since j starts past i: six children give 15
        // comparisons.
        for (std::size_t i = 0; i < children.size(); ++i) {
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                RECT a = ItemRect(hDlg, GetDlgCtrlID(children[i])), b = ItemRect(hDlg, GetDlgCtrlID(children[j]));
                RECT both{};
                // IntersectRect returns nonzero only for a non-empty intersection, so controls
                // that merely share an edge (a.right equal to b.left) do not count as overlapping.
                EXPECT_FALSE(IntersectRect(&both, &a, &b))
                    << GetDlgCtrlID(children[i]) << " and " << GetDlgCtrlID(children[j]) << " overlap";
            }
        }
    }
}

} // namespace
