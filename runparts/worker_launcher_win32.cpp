#include "runparts/worker_launcher_win32.h"

#include <bcrypt.h>

#include <mutex>
#include <thread>

#include "common/system_message_win32.h"
#include "runparts/command_line.h"
#include "runparts/part_marks.h"
#include "runparts/process_tree_win32.h"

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
    std::wstring mark = L"sonorell-part-end-";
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

struct Win32WorkerLauncher::Worker {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE job = nullptr;    // nullptr: its processes are ended through their tree
    HANDLE input = nullptr;  // the write end of its input
    HANDLE pipe = nullptr;   // the read end of its output
    int part = 0;            // the part it works on, 0 when idle
    std::thread reader;
    std::mutex lock;     // guards the two below
    std::string output;  // what it wrote and no part has taken yet
    bool ended = false;  // its output pipe has ended
};

Win32WorkerLauncher::Win32WorkerLauncher(std::wstring interpreter, std::wstring folder, std::wstring name, HANDLE stop)
    : interpreter_(std::move(interpreter)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      mark_(NewMark()),
      stop_(stop),
      output_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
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
    for (auto& w : workers_) WaitForSingleObject(w->process, 5000);
    StopAll();
    CloseHandle(output_);
}

Win32WorkerLauncher::Worker* Win32WorkerLauncher::NewWorker(std::wstring& why) {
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
    worker->pipe = outRead;
    worker->input = inWrite;
    worker->job = NewJob();
    if (worker->job != nullptr && !AssignProcessToJobObject(worker->job, process.hProcess)) {
        CloseHandle(worker->job);
        worker->job = nullptr;
    }
    Worker* w = worker.get();
    HANDLE signal = output_;
    worker->reader = std::thread([w, signal] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(w->pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
            {
                std::lock_guard<std::mutex> hold(w->lock);
                w->output.append(buffer, got);
            }
            SetEvent(signal);
        }
        {
            std::lock_guard<std::mutex> hold(w->lock);
            w->ended = true;
        }
        SetEvent(signal);
    });
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    workers_.push_back(std::move(worker));
    return w;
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
        const std::string line = std::to_string(part) + "\r\n";
        DWORD written = 0;
        if (WriteFile(worker->input, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
            written == line.size()) {
            worker->part = part;
            return true;
        }
        problem = common::SystemMessage(GetLastError());
        Remove(*worker);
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
                std::lock_guard<std::mutex> hold(w->lock);
                taken = TakePartEnd(w->output, mark, before, code);
                ended = w->ended;
                if (!taken && ended) before = std::move(w->output);
            }
            if (taken) {
                PartEnd end{w->part, code != 0, std::move(before), {}};
                w->part = 0;
                return end;
            }
            if (ended) {
                // Its cmd ended in the middle of a part: the part failed.
                PartEnd end{w->part, true, std::move(before), L"runparts: the part's command interpreter ended early"};
                Remove(*w);
                return end;
            }
        }
        const HANDLE handles[] = {stop_, output_};
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result != WAIT_OBJECT_0 + 1) return std::nullopt;
    }
}

void Win32WorkerLauncher::Remove(Worker& worker) {
    if (worker.job != nullptr)
        TerminateJobObject(worker.job, 1);
    else
        EndProcessTree(worker.id);
    WaitForSingleObject(worker.process, 5000);
    if (worker.input != nullptr) CloseHandle(worker.input);
    bool ended = false;
    for (int tick = 0; tick < 100 && !ended; ++tick) {
        {
            std::lock_guard<std::mutex> hold(worker.lock);
            ended = worker.ended;
        }
        if (!ended) Sleep(50);
    }
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->get() != &worker) continue;
        if (ended) {
            worker.reader.join();
            CloseHandle(worker.pipe);
            CloseHandle(worker.process);
            if (worker.job != nullptr) CloseHandle(worker.job);
            workers_.erase(it);
        } else {
            // Something outside its reach still holds the pipe: leave the
            // reader to it, the program is about to end.
            worker.reader.detach();
            it->release();
            workers_.erase(it);
        }
        return;
    }
}

void Win32WorkerLauncher::StopAll() {
    for (auto& w : workers_) {
        if (w->job != nullptr)
            TerminateJobObject(w->job, 1);
        else
            EndProcessTree(w->id);
    }
    while (!workers_.empty()) Remove(*workers_.front());
}

}  // namespace runparts
