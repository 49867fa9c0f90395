/*
 * Hands the byte-form profile calls to the Windows ANSI functions, reading with an empty default.
 * GetString returns only what comes before the first zero byte.
 */
#include "sonorell/state/private_profile_win32.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace sonorell::state {

bool Win32PrivateProfile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                                      const std::string& path) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

std::string Win32PrivateProfile::GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                                           const std::string& path) {
    // A size above UINT_MAX does not fit the DWORD size argument, so it reads nothing.
    if (bufferSize == 0 || bufferSize > UINT_MAX) return std::string();
    // Zeroed first: when a double-byte character does not fit, some
    // implementations leave the byte before the terminator unwritten.
    std::vector<char> buffer(bufferSize, '\0');
    DWORD copied = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                            static_cast<DWORD>(bufferSize), path.c_str());
    // The count is capped at bufferSize - 1, and the text is cut at the first zero within it, so a
    // byte the call left unwritten is not returned.
    std::size_t length = std::min<std::size_t>(copied, bufferSize - 1);
    length = static_cast<std::size_t>(std::find(buffer.data(), buffer.data() + length, '\0') - buffer.data());
    return std::string(buffer.data(), length);
}

}  // namespace sonorell::state
