// Parts run by a few long-lived workers: worker w is `"%ComSpec%" /v:off /d /c
// NAME sonorell-worker MARK` in the script's folder. It reads a part's
// number from its input, calls that part's label, and writes MARK and the
// part's exit code on a line of its own; an end of input ends it. So a run
// starts one cmd per file at once, not one per file, which counts where
// starting a process is slow (under Wine it costs as much as flac's work
// on a short file).
//
// Each worker's output and errors go into one pipe (so they keep their
// order); it sits in a process group of its own (Ctrl+C in the console is
// for runparts alone to act on) and, with everything it starts, in a job
// object that KILL_ON_JOB_CLOSE ends when runparts ends in any way. MARK is
// random for each run, so no file name a tool prints can pass for it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runparts/run_parts.h"

namespace runparts {

class Win32WorkerLauncher : public PartLauncher {
public:
    // `interpreter`: cmd's full path; `folder`, `name`: the script's folder
    // and file name; `stop`: an event that, once set, asks for a stop.
    Win32WorkerLauncher(std::wstring interpreter, std::wstring folder, std::wstring name, HANDLE stop);
    // Ends the workers: an end of input for each, then their jobs.
    ~Win32WorkerLauncher() override;

    bool Start(int part, std::wstring& why) override;
    std::optional<PartEnd> WaitForEnd() override;
    void StopAll() override;

private:
    struct Worker;
    Worker* NewWorker(std::wstring& why);
    void Remove(Worker& worker);

    std::wstring interpreter_, folder_, name_, mark_;
    HANDLE stop_;
    HANDLE output_;        // set whenever a worker's pipe gives text or ends
    DWORD breakaway_ = 0;  // CREATE_BREAKAWAY_FROM_JOB when runparts sits in a job that allows it
    std::vector<std::unique_ptr<Worker>> workers_;
};

// The command interpreter: %ComSpec%, else cmd.exe in the system folder.
std::wstring CommandInterpreter();

}  // namespace runparts
