/*
 * Sets the dialog's button texts from the text tables and switches them when the user picks a
 * language from the system menu. ShowFirstTexts runs first and adds the menu entries;
 * OnLanguageCommand then maps a menu command to a language and rewords the buttons.
 */
#include "checkwyn/window/window_language_win32.h"

#include "checkwyn/window/checkwyn_ids.h"
#include "common/ui_language_win32.h"
#include "common/ui_texts.h"
#include "common/window_text_win32.h"

namespace {

struct FirstText {
    int control;
    common::TextId text;
};

// The words each button starts with, before any run changes them.
const FirstText kFirstTexts[] = {
    {IDC_START, common::TextId::kCheckwynStart},
    {IDC_CLOSE, common::TextId::kCheckwynClose},
    {IDC_BROWSE, common::TextId::kCheckwynBrowse},
};

// Every text a button can show, a run's states included.
const FirstText kButtonTexts[] = {
    {IDC_START, common::TextId::kCheckwynStart},    {IDC_START, common::TextId::kCheckwynPause},
    {IDC_START, common::TextId::kCheckwynContinue}, {IDC_CLOSE, common::TextId::kCheckwynClose},
    {IDC_CLOSE, common::TextId::kCheckwynCancel},   {IDC_BROWSE, common::TextId::kCheckwynBrowse},
};

} // namespace

void ShowFirstTexts(HWND dialog)
{
    for (const FirstText& t : kFirstTexts)
        SetDlgItemTextW(dialog, t.control, common::Text(t.text).c_str());
    common::AddLanguageMenu(dialog);
}

bool OnLanguageCommand(HWND dialog, WPARAM command)
{
    const int language = common::LanguageOfMenuCommand(command);
    if (language < 0)
        return false;
    // Read before SetCurrentLanguage, because the old language's words are what the buttons show
    // now.
    const int old = common::CurrentLanguage();
    common::SetCurrentLanguage(language);
    common::CheckLanguageMenu(dialog, language);
    for (const FirstText& t : kButtonTexts) {
        HWND control = GetDlgItem(dialog, t.control);
        // A button gets the new word only when it shows the old language's word for this row; e.g.
        // Start showing the old Pause matches only the Pause row, so it becomes the new Pause.
        // Text that matches no row stays as it is.
        if (common::WindowText(control) == common::TextIn(old, t.text))
            SetWindowTextW(control, common::Text(t.text).c_str());
    }
    return true;
}
