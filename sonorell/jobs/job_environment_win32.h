#pragma once

#include <functional>

#include <windows.h>

#include "sonorell/jobs/job_environment.h"

namespace sonorell {

// The system's temporary folder (GetTempPathW), ending with a backslash,
// or empty when the call fails.
std::wstring GetTempFolder();

// The folder of the running program's file, without a trailing backslash
// (a drive root keeps it).
std::wstring ProgramFolder();

// The 8.3 short form of `path` when the path holds letters outside ASCII
// and the short form holds none; else empty.
std::wstring AsciiShortName(const std::wstring& path);

// Program folder, version record and temp folder of the running system.
JobEnvironment CurrentJobEnvironment();

// Messages in a modal box owned by `owner`, with the program's title; the
// focus step and the save dialog are the window's own.
class Win32JobUi : public JobUi {
public:
    using SaveDialog = std::function<ChosenFiles(const SaveFileRequest&)>;
    Win32JobUi(HWND owner, std::wstring title, std::function<void()> focusFileList, SaveDialog saveDialog)
        : owner_(owner), title_(std::move(title)), focus_(std::move(focusFileList)), save_(std::move(saveDialog)) {}
    void ShowMessage(const std::wstring& text) override;
    void FocusFileList() override;
    ChosenFiles AskSaveFile(const SaveFileRequest& request) override;

private:
    HWND owner_;
    std::wstring title_;
    std::function<void()> focus_;
    SaveDialog save_;
};

}  // namespace sonorell
