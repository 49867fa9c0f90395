// Our own INI reader and writer with the contract of the private-profile
// functions, for where those are not at hand. Reading streams the file
// and keeps at most one bounded line in memory, so a huge or binary file
// costs time, not memory. Writing replaces the file through a temporary
// copy beside it, so a failed write leaves the old file whole.
//
// The programs do not use it: Sonorell keeps its state through Windows'
// own private-profile calls (Win32UnicodeProfile). It serves the portable
// tests of the state store, the test that holds it to the Windows
// functions' answers, and the state file's fuzz target.
#pragma once

#include "sonorell/state/private_profile.h"

namespace sonorell::state {

class IniFileProfile : public PrivateProfile {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& path) override;
    std::string GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                          const std::string& path) override;

    // Bytes of one line that reading keeps; the rest of a longer line is
    // skipped (a value is cut far shorter anyway).
    static constexpr std::size_t kLineLimit = 64 * 1024;
};

// A path in the store's form ("\" between names) as the C library wants
// it here: unchanged on Windows, "/" for "\" elsewhere
// (ini_file_profile_win32.cpp, ini_file_profile_posix.cpp).
std::string LocalFilePath(const std::string& path);

// A path as LocalFilePath gives it, as common/replace_file.h takes it: in
// UTF-8 (on Windows the C library's paths are in the ANSI code page).
std::string ReplaceableFilePath(const std::string& localPath);

}  // namespace sonorell::state
