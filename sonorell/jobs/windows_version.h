// The Windows version tests that decide which lines a script gets.
#pragma once

#include <cstdint>

namespace sonorell {

// What GetVersionExA reported. `valid` is false when the call failed, and
// then every test is false.
struct VersionRecord {
    bool valid = false;
    std::uint32_t platformId = 0;  // 1: Windows 95 family, 2: NT family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

constexpr std::uint32_t kPlatformWindows = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr std::uint32_t kPlatformNT = 2;       // VER_PLATFORM_WIN32_NT

bool IsWin95(const VersionRecord& v);
bool IsWin98OrLater(const VersionRecord& v);
bool IsWinME(const VersionRecord& v);
bool IsWinNT4(const VersionRecord& v);
bool IsWin2000(const VersionRecord& v);
bool IsWinXP(const VersionRecord& v);

// An NT version newer than any of the tests above knows (5.2 and later:
// XP x64, Server 2003, Vista, 7, 8, 10, 11). Its scripts get what Windows
// XP's get: they need the same search path and the same pause at the end.
bool IsWinNTAfterXP(const VersionRecord& v);

// Reads the running system's version record (GetVersionExA on Windows).
VersionRecord ReadSystemVersion();

}  // namespace sonorell
