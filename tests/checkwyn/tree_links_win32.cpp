/*
 * Makes folder links with Win32 calls: a directory symbolic link in one call, or a junction. A
 * junction is built by creating an empty folder, opening it as a reparse point and writing a
 * mount-point reparse buffer to it. Each failure reports the failing call and GetLastError's
 * number in `why`.
 */
#include "tree_links.h"

#include "text_win32.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

std::string LastError(const char* what)
{
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

// The mount-point reparse buffer of a junction (the layout of
// REPARSE_DATA_BUFFER, which MinGW keeps in the driver headers).
struct MountPointHeader {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
};

} // namespace

bool MakeFolderSymlink(const std::string& target, const std::string& link, std::string& why)
{
    // 2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (CreateSymbolicLinkW(Utf8ToWide(link).c_str(), Utf8ToWide(target).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 2))
        return true;
    why = LastError("CreateSymbolicLinkW");
    return false;
}

bool MakeJunction(const std::string& target, const std::string& link, std::string& why)
{
    const std::wstring wideLink = Utf8ToWide(link);
    // A junction needs an existing empty folder to carry the reparse point. Each later failure
    // removes that folder again.
    if (!CreateDirectoryW(wideLink.c_str(), nullptr)) {
        why = LastError("CreateDirectoryW");
        return false;
    }
    const std::wstring substitute = L"\\??\\" + Utf8ToWide(target);
    const std::wstring print = Utf8ToWide(target);
    const WORD subBytes = WORD(substitute.size() * sizeof(wchar_t));
    const WORD printBytes = WORD(print.size() * sizeof(wchar_t));
    // The layout is header, substitute, null wchar, print, null wchar, and the zero fill supplies
    // both nulls. For a 10-character target: 16 + 28 + 20 + 4 = 68 bytes.
    std::vector<BYTE> buffer(sizeof(MountPointHeader) + subBytes + printBytes + 2 * sizeof(wchar_t), 0);
    MountPointHeader header{};
    header.tag = IO_REPARSE_TAG_MOUNT_POINT;
    // dataLength leaves out the 8 bytes of tag, dataLength and reserved, so 68 bytes give 60.
    header.dataLength = WORD(buffer.size() - 8);
    header.substituteOffset = 0;
    header.substituteLength = subBytes;
    // Offsets count from the end of the header, so the print name starts just past the substitute
    // and its null.
    header.printOffset = WORD(subBytes + sizeof(wchar_t));
    header.printLength = printBytes;
    std::memcpy(buffer.data(), &header, sizeof header);
    std::memcpy(buffer.data() + sizeof header, substitute.data(), subBytes);
    std::memcpy(buffer.data() + sizeof header + header.printOffset, print.data(), printBytes);

    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened. FILE_FLAG_OPEN_REPARSE_POINT opens the
    // folder itself rather than what it leads to.
    HANDLE dir = CreateFileW(wideLink.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dir == INVALID_HANDLE_VALUE) {
        why = LastError("CreateFileW");
        RemoveDirectoryW(wideLink.c_str());
        return false;
    }
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0,
                                    &returned, nullptr);
    if (!ok)
        why = LastError("FSCTL_SET_REPARSE_POINT");
    // The handle is closed first, so the removal below does not meet an open handle.
    CloseHandle(dir);
    if (!ok)
        RemoveDirectoryW(wideLink.c_str());
    return ok;
}
