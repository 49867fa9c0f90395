// What the about box shows and where its links lead. The credit texts and
// addresses are kept here, in one place, so that they are easy to change.
#pragma once

#include <string>

namespace sonorell::ui {

inline const std::wstring kAppTitle = L"Sonorell";

// What the user is told, once, when the state file cannot be written.
std::wstring SettingsNotSavedMessage(const std::wstring& file);

// The program's exit status when one of its windows cannot be created.
constexpr int kExitWindowFailed = 3;

// What the user is told before the program ends because a window could not
// be created; error is the system's error code.
std::wstring WindowFailedMessage(const std::wstring& window, unsigned long error);

// "version " + major.minor.revision + " Vantor edition".
std::wstring VersionLine(unsigned major, unsigned minor, unsigned revision);

struct AboutLink {
    std::wstring text;  // the label's text
    std::wstring tooltip;
    std::wstring address;  // what a click opens
};

struct AboutInfo {
    AboutLink author;     // lblDescription(0)
    AboutLink mail;       // lblDescription(1)
    AboutLink tagAuthor;  // lblDescription(2)
    std::wstring logoTooltip;
    std::wstring logoAddress;
};

const AboutInfo& About();

}  // namespace sonorell::ui
