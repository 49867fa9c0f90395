// The Windows private-profile functions, wide forms, over a state file in
// UTF-16 with a byte-order mark, so every character of every setting
// survives a restart. The store hands this profile UTF-8 (see
// Utf16FileCodePage).
//
// The wide calls keep a file in the encoding they find it in, and create a
// missing one in the ANSI code page: so before a write, a missing file is
// created with the mark alone, and a file without the mark (an ANSI one,
// written by an earlier version) is turned into UTF-16 as it stands, its
// keys and values read through the ANSI code page, as the calls read them.
#pragma once

#include <string>

#include "sonorell/state/private_profile.h"

namespace sonorell::state {

class Win32UnicodeProfile : public PrivateProfile {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& path) override;
    std::string GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                          const std::string& path) override;
};

// Makes the file at `path` a UTF-16 file with a byte-order mark: creates it
// holding the mark alone, or converts an ANSI file's text. A file that is
// already UTF-16 is left alone. False when that fails.
bool MakeUnicodeProfileFile(const std::wstring& path);

}  // namespace sonorell::state
