/*
 * Classifies a VersionRecord by its platform id and its major and minor numbers; each test is
 * false for a record whose call failed.
 */
#include "sonorell/jobs/windows_version.h"

namespace sonorell {

bool IsWin95(const VersionRecord& v) {
    return v.valid && v.platformId == kPlatformWindows && v.major == 4 && v.minor == 0;
}

// The second half holds for any platform: 4.x with x above 0.
bool IsWin98OrLater(const VersionRecord& v) {
    return v.valid && ((v.platformId == kPlatformWindows && v.major > 4) || (v.major == 4 && v.minor > 0));
}

bool IsWinME(const VersionRecord& v) {
    // 4.90 also passes IsWin98OrLater, so ME is both.
    return v.valid && v.platformId == kPlatformWindows && v.major == 4 && v.minor == 90;
}

bool IsWinNT4(const VersionRecord& v) {
    // Any minor number counts as NT 4.
    return v.valid && v.platformId == kPlatformNT && v.major == 4;
}

bool IsWin2000(const VersionRecord& v) {
    return v.valid && v.platformId == kPlatformNT && v.major == 5 && v.minor == 0;
}

bool IsWinXP(const VersionRecord& v) {
    return v.valid && v.platformId == kPlatformNT && v.major == 5 && v.minor == 1;
}

bool IsWinNTAfterXP(const VersionRecord& v) {
    // 5.2 and 6.0 pass; 5.1 is left to IsWinXP.
    return v.valid && v.platformId == kPlatformNT && (v.major > 5 || (v.major == 5 && v.minor >= 2));
}

}  // namespace sonorell
