// The running program's environment on Windows.
#pragma once

#include "sonorell/state/state_environment.h"
#include "common/state_file_name.h"

namespace sonorell::state {

class Win32StateEnvironment : public StateEnvironment {
public:
    explicit Win32StateEnvironment(std::wstring applicationTitle = common::kSonorellTitle);
    // The folder of the program file, without a closing "\" unless it is a
    // drive's root.
    std::wstring ProgramFolder() const override;
    std::wstring ApplicationTitle() const override { return applicationTitle_; }
    wchar_t DecimalMark() const override;
    void DeleteFileAt(const std::wstring& path) override;

private:
    std::wstring applicationTitle_;
};

}  // namespace sonorell::state
