#include "sonorell/dialogs/folder_browser_win32.h"

#include <objbase.h>
#include <shlobj.h>

#include "sonorell/dialogs/folder_text.h"

namespace sonorell {
namespace {

constexpr std::size_t kPathBufferChars = MAX_PATH;

// The browser needs COM on this thread; balance only what we started.
class ComForThisCall {
public:
    ComForThisCall() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThisCall() {
        if (started_) CoUninitialize();
    }
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;

private:
    bool started_;
};

}  // namespace

std::wstring BrowseForFolder(HWND owner, const std::wstring& prompt) {
    ComForThisCall com;
    // The wide calls: a folder the ANSI code page cannot name comes back as
    // it is (and the jobs refuse it with a message), not as "?" in its place.
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = prompt.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = SHBrowseForFolderW(&info);
    if (item == nullptr) return {};
    wchar_t path[kPathBufferChars] = {};
    const BOOL isFolder = SHGetPathFromIDListW(item, path);
    CoTaskMemFree(item);  // the item list is ours to free
    if (!isFolder) return {};
    return BrowsedFolderText(path);
}

}  // namespace sonorell
