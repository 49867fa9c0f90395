/*
 * Fills a VersionRecord from GetVersionExA; any result other than 1 leaves it invalid, so every
 * version test is then false.
 */
#include <windows.h>

#include "sonorell/jobs/windows_version.h"

namespace sonorell {

VersionRecord ReadSystemVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    VersionRecord v;
    if (GetVersionExA(&info) != 1) return v;
    v.valid = true;
    v.platformId = info.dwPlatformId;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    return v;
}

}  // namespace sonorell
