#pragma once

#include <map>

#include <windows.h>

#include "sonorell/jobs/job_environment.h"

namespace sonorell {

// Writes scripts in the ANSI code page and starts them in a console window
// of their own, with the variables their lines refer to; remembers the processes it started so that a script still
// running is not rewritten under it.
class Win32ScriptHost : public ScriptHost {
public:
    // Where a script runs: in a console window of its own (the program's
    // jobs), or in the console of the program that starts it (a console
    // front end, whose user reads the tools' output and answers the
    // script's closing pause there).
    enum class ScriptConsole { OwnWindow, ThisProgramsConsole };
    explicit Win32ScriptHost(ScriptConsole console = ScriptConsole::OwnWindow) : console_(console) {}
    Win32ScriptHost(const Win32ScriptHost&) = delete;
    Win32ScriptHost& operator=(const Win32ScriptHost&) = delete;
    ~Win32ScriptHost() override;

    bool CarriesExactly(const std::wstring& text) override;
    bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool append) override;
    bool StartScript(const std::wstring& path, ShowState show, const std::vector<ScriptVariable>& variables) override;
    bool IsScriptRunning(const std::wstring& path) override;

    // The process of the script last started from `path`, while this host
    // knows it (the handle stays the host's); null otherwise.
    HANDLE ProcessOf(const std::wstring& path) const;

    // Waits until every started script has ended, at most `milliseconds`;
    // true when none runs any more.
    bool WaitForScripts(DWORD milliseconds);

private:
    ScriptConsole console_;
    std::map<std::wstring, HANDLE> running_;  // by lower-cased path
};

}  // namespace sonorell
