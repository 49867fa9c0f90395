#include "sonorell/dialogs/folder_browser_win32.h"

#include <objbase.h>
#include <shlobj.h>

#include "common/text_convert.h"
#include "sonorell/dialogs/folder_text.h"

namespace sonorell {
namespace {

constexpr std::size_t kPathBufferBytes = 512;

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
    const std::string title = common::WideToAnsi(prompt);
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item == nullptr) return {};
    char path[kPathBufferBytes] = {};
    const BOOL isFolder = SHGetPathFromIDListA(item, path);
    CoTaskMemFree(item);  // the item list is ours to free
    if (!isFolder) return {};
    return BrowsedFolderText(common::AnsiToWide(path));
}

}  // namespace sonorell
