#include "checkwyn/core/path_identity.h"

#include "common/full_path_win32.h"
#include "common/text_convert.h"

#include <windows.h>

#include <mutex>

namespace {

// The network share a drive letter is mapped to ("\\server\share"), or
// empty for a local drive. Asked once per letter: the answer holds for a
// run, and asking costs a call to the network provider.
std::wstring ShareOfDrive(wchar_t letter)
{
    static std::mutex lock;
    static std::wstring shares[26];
    static bool asked[26] = {};
    const wchar_t upper = (letter >= L'a' && letter <= L'z') ? wchar_t(letter - L'a' + L'A') : letter;
    if (upper < L'A' || upper > L'Z')
        return std::wstring();
    const int i = upper - L'A';
    std::lock_guard<std::mutex> guard(lock);
    if (!asked[i]) {
        asked[i] = true;
        const wchar_t root[] = {upper, L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_REMOTE) {
            const wchar_t drive[] = {upper, L':', 0};
            wchar_t remote[MAX_PATH * 2] = {};
            DWORD size = DWORD(sizeof remote / sizeof remote[0]);
            using GetConnection = DWORD(WINAPI*)(LPCWSTR, LPWSTR, LPDWORD);
            // mpr.dll is loaded only when a network drive is met.
            if (HMODULE mpr = LoadLibraryW(L"mpr.dll")) {
                const auto get =
                    reinterpret_cast<GetConnection>(reinterpret_cast<void*>(GetProcAddress(mpr, "WNetGetConnectionW")));
                if (get && get(drive, remote, &size) == NO_ERROR && remote[0] == L'\\' && remote[1] == L'\\')
                    shares[i] = remote;
            }
        }
    }
    return shares[i];
}

} // namespace

std::string PathIdentity(const std::string& path)
{
    if (path.empty())
        return path;
    std::string normal = NormalWindowsPath(common::WideToUtf8(common::FullPathName(common::Utf8ToWide(path))));
    std::wstring wide = common::Utf8ToWide(normal);
    if (wide.size() >= 2 && wide[1] == L':') {
        const std::wstring share = ShareOfDrive(wide[0]);
        if (!share.empty())
            wide = share + (wide.size() > 3 ? wide.substr(2) : std::wstring());
    }
    // NTFS and FAT compare names without regard to case, with the
    // invariant capital of each character.
    if (!wide.empty()) {
        std::wstring upper(wide.size(), L'\0');
        if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), int(wide.size()), &upper[0],
                         int(upper.size())) == int(wide.size()))
            wide = upper;
    }
    return common::WideToUtf8(wide);
}
