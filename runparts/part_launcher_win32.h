// Parts as Windows processes: part k is `"%ComSpec%" /d /c NAME
// sonorell-part k` in the script's folder, with no input, its output and
// errors into one pipe (so they keep their order), in a process group of
// its own (Ctrl+C in the console is for runparts alone to act on), and,
// with everything it starts, in a job object of its own that is ended when
// the part's cmd ends (so nothing it started outlives it) and, through
// KILL_ON_JOB_CLOSE, when runparts ends in any way.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runparts/run_parts.h"

namespace runparts {

class Win32PartLauncher : public PartLauncher {
public:
    // `interpreter`: cmd's full path; `folder`, `name`: the script's folder
    // and file name; `stop`: an event that, once set, asks for a stop.
    Win32PartLauncher(std::wstring interpreter, std::wstring folder, std::wstring name, HANDLE stop);
    ~Win32PartLauncher() override;

    bool Start(int part, std::wstring& why) override;
    std::optional<PartEnd> WaitForEnd() override;
    void StopAll() override;

private:
    struct Running;
    void Finish(Running& running);

    std::wstring m_interpreter, m_folder, m_name;
    HANDLE m_stop;
    DWORD m_breakaway = 0;  // CREATE_BREAKAWAY_FROM_JOB when runparts sits in a job that allows it
    std::vector<std::unique_ptr<Running>> m_running;
};

// The command interpreter: %ComSpec%, else cmd.exe in the system folder.
std::wstring CommandInterpreter();

}  // namespace runparts
