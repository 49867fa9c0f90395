// What the store needs of the program's surroundings: where the state file
// lies, the user's decimal mark, and deleting a file.
#pragma once

#include <string>

namespace sonorell::state {

class StateEnvironment {
public:
    virtual ~StateEnvironment() = default;
    // The folder that holds the program file.
    virtual std::wstring ProgramFolder() const = 0;
    virtual std::wstring ApplicationTitle() const = 0;
    // The decimal mark of the user's regional settings.
    virtual wchar_t DecimalMark() const = 0;
    // A file that cannot be deleted or does not exist changes nothing.
    virtual void DeleteFileAt(const std::wstring& path) = 0;
};

// A fixed environment for the portable builds; deleting goes through the
// C library with the path in UTF-8 ("\" read as "/" outside Windows).
class FixedStateEnvironment : public StateEnvironment {
public:
    FixedStateEnvironment(std::wstring programFolder, std::wstring applicationTitle, wchar_t decimalMark = L'.');
    std::wstring ProgramFolder() const override { return programFolder_; }
    std::wstring ApplicationTitle() const override { return applicationTitle_; }
    wchar_t DecimalMark() const override { return decimalMark_; }
    void DeleteFileAt(const std::wstring& path) override;

private:
    std::wstring programFolder_;
    std::wstring applicationTitle_;
    wchar_t decimalMark_;
};

}  // namespace sonorell::state
