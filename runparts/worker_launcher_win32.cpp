#include "runparts/worker_launcher_win32.h"

#include <bcrypt.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "common/system_message_win32.h"
#include "runparts/command_line.h"
#include "runparts/part_marks.h"
#include "runparts/process_tree_win32.h"
#include "runparts/script_contract.h"

namespace runparts {
namespace {

HANDLE NewJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// 32 hexadecimal digits from the system's random source.
std::wstring NewMark() {
    unsigned char bytes[16] = {};
    if (BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        // No random source: the time and the process still make a mark no
        // name can know in advance.
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        const unsigned long long mix[2] = {
            static_cast<unsigned long long>(now.QuadPart),
            (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64()};
        memcpy(bytes, mix, sizeof(bytes));
    }
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring mark(kEndMarkPrefix);
    for (unsigned char b : bytes) {
        mark += kDigits[b >> 4];
        mark += kDigits[b & 15];
    }
    return mark;
}

}  // namespace

std::wstring CommandInterpreter() {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"ComSpec", buffer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) return std::wstring(buffer, n);
    n = GetSystemDirectoryW(buffer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) return std::wstring(buffer, n) + L"\\cmd.exe";
    return L"cmd.exe";
}

// An event that lives as long as the last reader that may set it.
struct Win32WorkerLauncher::Signal {
    HANDLE event = nullptr;
    DWORD error = 0;  // why it could not be made
    Signal() : event(CreateEventW(nullptr, FALSE, FALSE, nullptr)), error(event == nullptr ? GetLastError() : 0) {}
    ~Signal() {
        if (event != nullptr) CloseHandle(event);
    }
};

namespace {

// A worker's output pipe and what came through it. Its reader thread holds
// it too: a reader that a process outside the worker's reach keeps waiting
// outlives the worker, and closes the pipe itself when its read returns.
struct WorkerOutput {
    HANDLE pipe = nullptr;  // the read end
    std::shared_ptr<Win32WorkerLauncher::Signal> signal;
    std::mutex lock;     // guards the two below
    std::string text;    // what it wrote and no part has taken yet
    bool ended = false;  // the pipe has ended
    ~WorkerOutput() {
        if (pipe != nullptr) CloseHandle(pipe);
    }
};

DWORD WINAPI ReadWorkerOutput(void* parameter) {
    const std::unique_ptr<std::shared_ptr<WorkerOutput>> held(static_cast<std::shared_ptr<WorkerOutput>*>(parameter));
    WorkerOutput& out = **held;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(out.pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        {
            std::lock_guard<std::mutex> hold(out.lock);
            out.text.append(buffer, got);
        }
        SetEvent(out.signal->event);
    }
    {
        std::lock_guard<std::mutex> hold(out.lock);
        out.ended = true;
    }
    SetEvent(out.signal->event);
    return 0;
}

// Milliseconds left until `deadline` (a GetTickCount64 time), 0 after it.
DWORD Left(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

}  // namespace

struct Win32WorkerLauncher::Worker {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE job = nullptr;    // nullptr: its processes are ended through their tree
    HANDLE input = nullptr;  // the write end of its input
    HANDLE reader = nullptr;
    int part = 0;  // the part it works on, 0 when idle
    std::shared_ptr<WorkerOutput> output;

    bool Ended() {
        std::lock_guard<std::mutex> hold(output->lock);
        return output->ended;
    }
    void EndProcesses() {
        if (job != nullptr)
            TerminateJobObject(job, 1);
        else
            EndProcessTree(id);
    }
    ~Worker() {
        for (HANDLE h : {process, job, input, reader})
            if (h != nullptr) CloseHandle(h);
    }
};

Win32WorkerLauncher::Win32WorkerLauncher(std::wstring interpreter, std::wstring folder, std::wstring name, HANDLE stop)
    : interpreter_(std::move(interpreter)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      mark_(NewMark()),
      stop_(stop),
      signal_(std::make_shared<Signal>()) {
    // Inside a job already: leave it where that is allowed, so the workers'
    // jobs hold them on Windows 7 too (which knows no nested jobs).
    BOOL inJob = FALSE;
    if (IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof(limits), nullptr) &&
            (limits.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_BREAKAWAY_OK))
            breakaway_ = CREATE_BREAKAWAY_FROM_JOB;
    }
}

Win32WorkerLauncher::~Win32WorkerLauncher() {
    // An end of input lets each idle worker end by itself; whatever is
    // left after a moment goes with its job.
    for (auto& w : workers_) {
        CloseHandle(w->input);
        w->input = nullptr;
    }
    const ULONGLONG deadline = GetTickCount64() + kEndWait;
    for (auto& w : workers_) WaitForSingleObject(w->process, Left(deadline));
    StopAll();
}

Win32WorkerLauncher::Worker* Win32WorkerLauncher::NewWorker(std::wstring& why) {
    if (signal_->event == nullptr) {
        why = common::SystemMessage(signal_->error);
        return nullptr;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, inRead = nullptr, inWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
        why = common::SystemMessage(GetLastError());
        return nullptr;
    }
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) {
        why = common::SystemMessage(GetLastError());
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return nullptr;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    std::wstring line = WorkerCommandLine(interpreter_, name_, mark_);
    PROCESS_INFORMATION process{};
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP;
    const wchar_t* folder = folder_.empty() ? nullptr : folder_.c_str();
    BOOL started = CreateProcessW(interpreter_.c_str(), line.data(), nullptr, nullptr, TRUE, flags | breakaway_,
                                  nullptr, folder, &startup, &process);
    if (!started && breakaway_ != 0 && GetLastError() == ERROR_ACCESS_DENIED) {
        breakaway_ = 0;
        started = CreateProcessW(interpreter_.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, folder,
                                 &startup, &process);
    }
    const DWORD error = GetLastError();
    CloseHandle(outWrite);
    CloseHandle(inRead);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(inWrite);
        why = L"(" + interpreter_ + L"): " + common::SystemMessage(error);
        return nullptr;
    }

    auto worker = std::make_unique<Worker>();
    worker->process = process.hProcess;
    worker->id = process.dwProcessId;
    worker->input = inWrite;
    worker->output = std::make_shared<WorkerOutput>();
    worker->output->pipe = outRead;
    worker->output->signal = signal_;
    worker->job = NewJob();
    if (worker->job != nullptr && !AssignProcessToJobObject(worker->job, process.hProcess)) {
        CloseHandle(worker->job);
        worker->job = nullptr;
    }
    auto* held = new std::shared_ptr<WorkerOutput>(worker->output);
    worker->reader = CreateThread(nullptr, 0, ReadWorkerOutput, held, 0, nullptr);
    if (worker->reader == nullptr) {
        why = common::SystemMessage(GetLastError());
        delete held;
        worker->EndProcesses();
        CloseHandle(process.hThread);
        return nullptr;
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    workers_.push_back(std::move(worker));
    return workers_.back().get();
}

bool Win32WorkerLauncher::Start(int part, std::wstring& why) {
    Worker* worker = nullptr;
    for (auto& w : workers_) {
        if (w->part == 0) {
            worker = w.get();
            break;
        }
    }
    std::wstring problem;
    if (worker == nullptr) worker = NewWorker(problem);
    if (worker != nullptr) {
        const std::string line = PartRequest(static_cast<std::size_t>(part));
        DWORD written = 0;
        if (WriteFile(worker->input, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
            written == line.size()) {
            worker->part = part;
            return true;
        }
        problem = common::SystemMessage(GetLastError());
        worker->EndProcesses();
        Remove(*worker, GetTickCount64() + kEndWait);
    }
    why = L"runparts: cannot start part " + std::to_wstring(part) + L" " + problem;
    return false;
}

std::optional<PartEnd> Win32WorkerLauncher::WaitForEnd() {
    const std::string mark(mark_.begin(), mark_.end());
    for (;;) {
        for (auto& w : workers_) {
            if (w->part == 0) continue;
            std::string before;
            int code = 1;
            bool taken = false, ended = false;
            {
                std::lock_guard<std::mutex> hold(w->output->lock);
                taken = TakePartEnd(w->output->text, mark, before, code);
                ended = w->output->ended;
                if (!taken && ended) before = std::move(w->output->text);
            }
            if (taken) {
                PartEnd end{w->part, code != 0, std::move(before), {}};
                w->part = 0;
                return end;
            }
            if (ended) {
                // Its cmd ended in the middle of a part: the part failed.
                PartEnd end{w->part, true, std::move(before), L"runparts: the part's command interpreter ended early"};
                w->EndProcesses();
                Remove(*w, GetTickCount64() + kEndWait);
                return end;
            }
        }
        const HANDLE handles[] = {stop_, signal_->event};
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) return std::nullopt;
        if (result == WAIT_FAILED) {
            // A handle that cannot be waited on is no stop: look at the
            // output again after a moment, and at the stop event alone.
            if (stop_ != nullptr && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return std::nullopt;
            Sleep(kPollWhenWaitFails);
        }
    }
}

void Win32WorkerLauncher::Remove(Worker& worker, unsigned long long deadline) {
    WaitForSingleObject(worker.process, Left(deadline));
    // The pipe ends once no process holds its write end. One that something
    // outside the worker's reach still holds is given up: its reader keeps
    // the pipe and the signal until its read returns, the rest goes now.
    while (!worker.Ended()) {
        CancelSynchronousIo(worker.reader);
        if (WaitForSingleObject(worker.reader, std::min<DWORD>(Left(deadline), 50)) != WAIT_TIMEOUT) break;
        if (Left(deadline) == 0) break;
    }
    if (worker.Ended()) WaitForSingleObject(worker.reader, Left(deadline));
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->get() == &worker) {
            workers_.erase(it);
            return;
        }
    }
}

void Win32WorkerLauncher::StopAll() {
    // Every worker's processes end first; then one wait for all of them, so
    // that a stop takes no longer with many workers than with one.
    for (auto& w : workers_) w->EndProcesses();
    const ULONGLONG deadline = GetTickCount64() + kEndWait;
    while (!workers_.empty()) Remove(*workers_.front(), deadline);
}

}  // namespace runparts
