/*
 * Formats the messages about unsaved settings and failed windows, and builds the about box's
 * credits. The visible texts and tooltips come from the shared text table by id; the link targets
 * are fixed here.
 */
#include "sonorell/ui/about_info.h"
#include "common/ui_texts.h"

namespace sonorell::ui {

std::wstring SettingsNotSavedMessage(const std::wstring& file) {
    return common::FormatText(common::Text(common::TextId::kSettingsNotSaved), {file});
}

std::wstring WindowFailedMessage(const std::wstring& window, unsigned long error) {
    return common::FormatText(common::Text(common::TextId::kWindowFailed), {window, std::to_wstring(error)});
}

std::wstring VersionLine(unsigned major, unsigned minor, unsigned revision) {
    // For example, 1, 2 and 3 give "version 1.2.3", followed by the edition suffix.
    return L"version " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(revision) +
           L" Vantor edition";
}

const AboutInfo& About() {
    using common::Text;
    using common::TextId;
    // One static object is refilled on every call, so a reference kept from an earlier call shows
    // the newest values.
    static AboutInfo info;
    info = AboutInfo{
        {Text(TextId::kAboutAuthor), Text(TextId::kAboutAuthorTip), L"https://sonorell.example.org/"},
        {L"team@sonorell.example.org", Text(TextId::kAboutMailTip), L"mailto:team@sonorell.example.org"},
        {Text(TextId::kAboutTagAuthor), Text(TextId::kAboutTagAuthorTip), L"https://tagtool.example.org/"},
        Text(TextId::kAboutFlacTip),
        L"https://xiph.org/flac/",
    };
    return info;
}

}  // namespace sonorell::ui
