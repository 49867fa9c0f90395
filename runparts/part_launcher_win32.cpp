/*
 * Runs each part as a suspended cmd process whose output and errors go into one pipe, read by a
 * thread of its own. A part ends in two steps: when cmd exits, everything it started is ended, and
 * once the pipe reports its end, the exit code and output are handed back. WaitForEnd waits on the
 * stop event and, for each part, on its process and then on its read-done event. StopAll ends
 * every part and waits a bounded time; the destructor calls it.
 */
#include "runparts/part_launcher_win32.h"

#include <thread>

#include "common/system_message_win32.h"
#include "runparts/process_tree_win32.h"

namespace runparts {

namespace {

HANDLE NewJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // A job whose limits cannot be set is closed and returned as nullptr, so the part is ended
    // through its process tree instead.
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

}  // namespace

struct Win32PartLauncher::Running {
    int part = 0;
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE job = nullptr;       // nullptr: the part's processes are ended through their tree
    HANDLE readDone = nullptr;  // set when the pipe has given everything
    HANDLE pipe = nullptr;
    bool exited = false;
    std::string output;
    std::thread reader;
};

std::wstring CommandInterpreter() {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"ComSpec", buffer, MAX_PATH * 2);
    // When ComSpec holds MAX_PATH*2 characters or more, n is the size it needs, and the code falls
    // through to the system folder.
    if (n > 0 && n < MAX_PATH * 2) return std::wstring(buffer, n);
    n = GetSystemDirectoryW(buffer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) return std::wstring(buffer, n) + L"\\cmd.exe";
    return L"cmd.exe";
}

Win32PartLauncher::Win32PartLauncher(std::wstring interpreter, std::wstring folder, std::wstring name, HANDLE stop)
    : m_interpreter(std::move(interpreter)), m_folder(std::move(folder)), m_name(std::move(name)), m_stop(stop) {
    // Inside a job already: leave it where that is allowed, so the parts'
    // jobs hold them on Windows 7 too (which knows no nested jobs).
    BOOL inJob = FALSE;
    if (IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // A null job handle asks about the job this process is in; breakaway is used only when
        // that job's limits allow it.
        if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof(limits), nullptr) &&
            (limits.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_BREAKAWAY_OK))
            m_breakaway = CREATE_BREAKAWAY_FROM_JOB;
    }
}

Win32PartLauncher::~Win32PartLauncher() {
    StopAll();
}

bool Win32PartLauncher::Start(int part, std::wstring& why) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        why = L"runparts: cannot start part " + std::to_wstring(part) + L": " + common::SystemMessage(GetLastError());
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring line = L"\"" + m_interpreter + L"\" /d /c " + m_name + L" sonorell-part " + std::to_wstring(part);
    PROCESS_INFORMATION process{};
    // The process starts suspended, so it is in its job before cmd runs a single command, and
    // whatever it then starts lands in the same job.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP;
    const wchar_t* folder = m_folder.empty() ? nullptr : m_folder.c_str();
    BOOL started = CreateProcessW(m_interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, flags | m_breakaway,
                                  nullptr, folder, &startup, &process);
    // A job that still refuses breakaway gives access denied; breakaway is then dropped for this
    // part and every later one.
    if (!started && m_breakaway != 0 && GetLastError() == ERROR_ACCESS_DENIED) {
        m_breakaway = 0;
        started = CreateProcessW(m_interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, folder,
                                 &startup, &process);
    }
    const DWORD error = GetLastError();
    // runparts closes its own copy of the write end, so the pipe ends once the part and everything
    // it started have closed theirs.
    CloseHandle(writeEnd);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) {
        CloseHandle(readEnd);
        why = L"runparts: cannot start part " + std::to_wstring(part) + L" (" + m_interpreter + L"): " +
              common::SystemMessage(error);
        return false;
    }

    auto running = std::make_unique<Running>();
    running->part = part;
    running->process = process.hProcess;
    running->id = process.dwProcessId;
    running->pipe = readEnd;
    running->job = NewJob();
    // A process that cannot join the job keeps no job, and it is ended through its process tree
    // instead.
    if (running->job != nullptr && !AssignProcessToJobObject(running->job, process.hProcess)) {
        CloseHandle(running->job);
        running->job = nullptr;
    }
    running->readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Running* r = running.get();
    // The reader appends to output until ReadFile fails or returns nothing, which happens once
    // every write end is closed; it then sets readDone.
    running->reader = std::thread([r] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(r->pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) r->output.append(buffer, got);
        SetEvent(r->readDone);
    });
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    m_running.push_back(std::move(running));
    return true;
}

void Win32PartLauncher::Finish(Running& running) {
    if (running.reader.joinable()) running.reader.join();
    CloseHandle(running.pipe);
    CloseHandle(running.readDone);
    CloseHandle(running.process);
    if (running.job != nullptr) CloseHandle(running.job);
}

std::optional<PartEnd> Win32PartLauncher::WaitForEnd() {
    for (;;) {
        // The stop first, then each part's cmd until it has ended, then
        // the end of its output.
        std::vector<HANDLE> handles{m_stop};
        std::vector<Running*> owners{nullptr};
        for (auto& r : m_running) {
            handles.push_back(r->exited ? r->readDone : r->process);
            owners.push_back(r.get());
            // WaitForMultipleObjects takes at most MAXIMUM_WAIT_OBJECTS handles, and the stop
            // event uses one, so with more parts running only the first 63 are waited on in this
            // round.
            if (handles.size() == MAXIMUM_WAIT_OBJECTS) break;
        }
        const DWORD result =
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        const DWORD index = result - WAIT_OBJECT_0;
        // Index 0 is the stop event. A stop, like a failed wait, returns nothing and leaves the
        // parts running for StopAll.
        if (result == WAIT_FAILED || index >= handles.size() || index == 0) return std::nullopt;
        Running& r = *owners[index];
        if (!r.exited) {
            // Its cmd has ended: whatever it left running goes too, which
            // also closes the last writers of its pipe.
            r.exited = true;
            if (r.job != nullptr)
                TerminateJobObject(r.job, 1);
            else
                EndProcessTree(r.id);
            // The loop waits again, now on this part's readDone, since its output may still be
            // arriving.
            continue;
        }
        DWORD code = 1;
        // If the exit code cannot be read it stays 1, so the part counts as failed; any nonzero
        // code marks the part as failed.
        GetExitCodeProcess(r.process, &code);
        r.reader.join();
        PartEnd end{r.part, code != 0, std::move(r.output), {}};
        Finish(r);
        for (auto it = m_running.begin(); it != m_running.end(); ++it) {
            if (it->get() == &r) {
                m_running.erase(it);
                break;
            }
        }
        return end;
    }
}

void Win32PartLauncher::StopAll() {
    for (auto& r : m_running) {
        if (r->job != nullptr)
            TerminateJobObject(r->job, 1);
        else
            EndProcessTree(r->id);
    }
    for (auto& r : m_running) {
        WaitForSingleObject(r->process, 5000);
        // Its output is dropped; the reader ends with the pipe's writers.
        if (WaitForSingleObject(r->readDone, 5000) != WAIT_OBJECT_0) {
            // Something outside its reach still holds the pipe: leave the
            // reader to it, the program is about to end.
            r->reader.detach();
            // The Running is released, not freed, because the detached reader still uses it; its
            // handles stay open as well.
            r.release();
            continue;
        }
        Finish(*r);
    }
    m_running.clear();
}

}  // namespace runparts
