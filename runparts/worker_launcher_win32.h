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

    // How long ending the workers may wait for them, all of them together:
    // well inside the time the system gives a console program on close.
    static constexpr unsigned long kEndWait = 2000;
    // How often the output is looked at when waiting for it fails.
    static constexpr unsigned long kPollWhenWaitFails = 20;

    struct Signal;

    bool Start(int part, std::wstring& why) override;
    std::optional<PartEnd> WaitForEnd() override;
    void StopAll() override;

private:
    struct Worker;
    Worker* NewWorker(std::wstring& why);
    // Forgets a worker whose processes have been told to end, waiting for
    // them until `deadline` (a GetTickCount64 time) at the most.
    void Remove(Worker& worker, unsigned long long deadline);

    std::wstring interpreter_, folder_, name_, mark_;
    HANDLE stop_;                     // a wait on it that fails is no stop
    std::shared_ptr<Signal> signal_;  // set whenever a worker's pipe gives text or ends
    DWORD breakaway_ = 0;             // CREATE_BREAKAWAY_FROM_JOB when runparts sits in a job that allows it
    std::vector<std::unique_ptr<Worker>> workers_;
};

// The command interpreter: %ComSpec%, else cmd.exe in the system folder.
std::wstring CommandInterpreter();

}  // namespace runparts
