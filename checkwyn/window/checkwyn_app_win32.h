// The application: shows the main dialog modally and ends when it closes.
// COM is initialised for the dialog's lifetime and uninitialised on every
// path.
#pragma once

#include <windows.h>

#include <string>

class CCheckwynApp {
public:
    // The command line after the program name, as the system gave it.
    explicit CCheckwynApp(std::wstring cmdLine) : m_strCmdLine(std::move(cmdLine)) {}
    // FALSE: the application ends once the dialog has closed. When the
    // dialog cannot be created the user is told and ExitCode() becomes
    // kExitWindowFailed.
    BOOL InitInstance();
    int ExitCode() const { return m_nExitCode; }

    static constexpr int kExitWindowFailed = 3;

private:
    std::wstring m_strCmdLine;
    int m_nExitCode = 0;
};

// What follows the program name on a command line (the program name may be
// quoted); leading blanks are dropped, the rest is kept as it stands.
std::wstring CommandLineTail(const wchar_t* commandLine);
