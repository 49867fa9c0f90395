// The two private-profile calls the store is built on, in their ANSI
// (byte) form: on Windows the system's WritePrivateProfileStringA and
// GetPrivateProfileStringA, elsewhere our own INI reader and writer.
#pragma once

#include <cstddef>
#include <string>

namespace sonorell::state {

class PrivateProfile {
public:
    virtual ~PrivateProfile() = default;
    // Writes key=value in the section, creating the file, the section and
    // the key as needed and replacing an earlier value. false when the
    // value did not reach the file (read-only, locked, no folder, ...).
    virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& path) = 0;
    // Reads with an empty default into a buffer of bufferSize bytes: gives
    // what the buffer holds before its terminating zero, so at most
    // bufferSize - 1 bytes. A missing file, section or key gives "".
    virtual std::string GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                                  const std::string& path) = 0;
};

}  // namespace sonorell::state
