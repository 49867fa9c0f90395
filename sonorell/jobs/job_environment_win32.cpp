#include "sonorell/jobs/job_environment_win32.h"

#include <vector>

#include "common/text_convert.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {

std::wstring GetTempFolder() {
    // A buffer of spaces: what the call leaves behind its NUL is cleaned off.
    std::string buffer(256, ' ');
    if (GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data()) == 0) return {};
    return CleanText(common::AnsiToWide(buffer));
}

std::wstring ProgramFolder() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            std::wstring folder = FolderOfPath(common::AnsiToWide(std::string(buffer.data(), n)));
            if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
            return folder;
        }
        buffer.resize(buffer.size() * 2);
    }
}

JobEnvironment CurrentJobEnvironment() {
    JobEnvironment env;
    env.programFolder = ProgramFolder();
    env.version = ReadSystemVersion();
    env.tempFolder = GetTempFolder();
    return env;
}

void Win32JobUi::ShowMessage(const std::wstring& text) {
    MessageBoxW(owner_, text.c_str(), title_.c_str(), MB_OK);
}

void Win32JobUi::FocusFileList() {
    if (focus_) focus_();
}

ChosenFiles Win32JobUi::AskSaveFile(const SaveFileRequest& request) {
    return save_ ? save_(request) : ChosenFiles{};
}

}  // namespace sonorell
