#include "sonorell/jobs/job_environment_win32.h"

#include <string>
#include <vector>

#include "common/program_path_win32.h"
#include "common/text_convert.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {

std::wstring GetTempFolder() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n > buffer.size()) {
        buffer.assign(n, L'\0');
        n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (n == 0 || n >= buffer.size()) return {};
    buffer.resize(n);
    return CleanText(buffer);
}

std::wstring ProgramFolder() {
    // The wide name: the ANSI one of a folder outside the code page holds
    // "?" and names no folder.
    const std::wstring path = common::ProgramFilePath();
    if (path.empty()) return {};
    std::wstring folder = FolderOfPath(path);
    if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return folder;
}

std::wstring AsciiShortName(const std::wstring& path) {
    if (path.empty() || IsPrintableAscii(path)) return {};
    std::wstring buffer(path.size() + 1, L'\0');
    for (;;) {
        const DWORD n = GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.assign(n, L'\0');
    }
    if (path.back() == L'\\' && (buffer.empty() || buffer.back() != L'\\')) buffer += L'\\';
    // A volume without short names gives the long name back.
    return IsPrintableAscii(buffer) ? buffer : std::wstring();
}

JobEnvironment CurrentJobEnvironment() {
    JobEnvironment env;
    env.programFolder = ProgramFolder();
    env.version = ReadSystemVersion();
    env.tempFolder = GetTempFolder();
    env.programFolderShort = AsciiShortName(env.programFolder);
    env.tempFolderShort = AsciiShortName(env.tempFolder);
    // This process's own script folder: another Sonorell (a window or
    // sonorell-encode) has another process id, so another folder. Without
    // it the scripts stay where they always were.
    if (!env.tempFolder.empty()) {
        const std::wstring name = L"sonorell-scripts-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        const std::wstring folder = env.tempFolder + name;
        if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
            env.scriptFolder = folder;
            if (!env.tempFolderShort.empty()) env.scriptFolderShort = env.tempFolderShort + name;
        }
    }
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
