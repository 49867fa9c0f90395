// The Windows private-profile functions, ANSI forms.
#pragma once

#include "sonorell/state/private_profile.h"

namespace sonorell::state {

// Implements PrivateProfile on Windows by passing each call to the system's ANSI private-profile
// functions, so paths and texts are bytes of the ANSI code page.
class Win32PrivateProfile : public PrivateProfile {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& path) override;
    std::string GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                          const std::string& path) override;
};

}  // namespace sonorell::state
