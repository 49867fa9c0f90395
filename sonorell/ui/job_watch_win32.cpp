#include "sonorell/ui/job_watch_win32.h"

#include <shobjidl.h>

#include <string>

#include "sonorell/jobs/job_marks.h"
#include "sonorell/ui/marks_sweep.h"

namespace sonorell::ui {
namespace {

bool IsThere(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

unsigned long long Ticks(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// A process's start time, 0 when it cannot be read.
unsigned long long StartOf(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    return GetProcessTimes(process, &created, &exited, &kernel, &user) ? Ticks(created) : 0;
}

// Whether the process the note names still runs: its id, with the same start.
bool StillRuns(const MarksUser& user) {
    if (!user.named) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, user.id);
    if (!process) {
        // It runs, but this program may not look at it: taken as running.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT && StartOf(process) == user.started;
    CloseHandle(process);
    return runs;
}

void AddToNote(const std::wstring& folder, const std::string& line) {
    HANDLE file = CreateFileW((folder + kMarksOwnerFile).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadNote(const std::wstring& folder) {
    HANDLE file = CreateFileW((folder + kMarksOwnerFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text(4096, '\0');
    DWORD read = 0;
    if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    text.resize(read);
    return text;
}

// Removes the marks and the note, then the folder (which stays when it
// holds anything else).
void RemoveMarksFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsMarksFolderFile(found.cFileName))
                DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

// A window closed while its job runs leaves the folder: the script still
// marks its files there, and a removed folder would have it say so for
// each. The next start of Sonorell removes it once that job has ended.
JobWatch::~JobWatch() = default;

std::wstring JobWatch::NewFolder(const std::wstring& tempFolder) {
    if (tempFolder.empty()) return {};
    Sweep(tempFolder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring folder = tempFolder + kMarksFolderPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(GetTickCount() + static_cast<DWORD>(attempt)) + L"\\";
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            AddToNote(folder, MarksOwnerLine(false, GetCurrentProcessId(), StartOf(GetCurrentProcess())));
            return folder;
        }
    }
    return {};
}

void JobWatch::Start(const std::wstring& folder, const std::vector<FileListEntry>& rows, HANDLE script) {
    Stop();
    folder_ = folder;
    rows_ = rows;
    if (script) AddToNote(folder, MarksOwnerLine(true, GetProcessId(script), StartOf(script)));
}

JobProgress JobWatch::Read() const {
    JobProgress p;
    p.total = rows_.size();
    p.ok.assign(p.total, false);
    p.failed.assign(p.total, false);
    for (std::size_t i = 0; i < p.total; ++i) {
        p.ok[i] = IsThere(folder_ + MarkName(i + 1, true));
        p.failed[i] = IsThere(folder_ + MarkName(i + 1, false));
    }
    return p;
}

void JobWatch::Stop() {
    if (folder_.empty()) return;
    Remove(folder_, rows_.size());
    folder_.clear();
}

void JobWatch::Remove(const std::wstring& folder, std::size_t entries) {
    for (std::size_t n = 1; n <= entries; ++n) {
        DeleteFileW((folder + MarkName(n, true)).c_str());
        DeleteFileW((folder + MarkName(n, false)).c_str());
    }
    DeleteFileW((folder + kMarksOwnerFile).c_str());
    RemoveDirectoryW(folder.c_str());
}

void JobWatch::Sweep(const std::wstring& tempFolder) {
    if (tempFolder.empty()) return;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const unsigned long long now = Ticks(nowTime), day = 24ULL * 60 * 60 * 10000000;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((tempFolder + kMarksFolderPrefix + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // Our own folders only: never one that leads elsewhere.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::wstring folder = tempFolder + found.cFileName + L"\\";
        MarksFolderFacts facts;
        facts.owner = ParseMarksOwner(ReadNote(folder));
        facts.windowRunning = StillRuns(facts.owner.window);
        facts.scriptRunning = StillRuns(facts.owner.script);
        // Written to last (a mark, the note) more than a day ago.
        const unsigned long long written = Ticks(found.ftLastWriteTime);
        facts.olderThanADay = written < now && now - written > day;
        if (MarksFolderLeftOver(facts)) RemoveMarksFolder(folder);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

TaskbarProgress::~TaskbarProgress() {
    if (list_) list_->Release();
}

bool TaskbarProgress::Ready() {
    if (!tried_) {
        tried_ = true;
        // COM for this thread; a second call only counts up.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        void* list = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list))) {
            list_ = static_cast<ITaskbarList3*>(list);
            if (FAILED(list_->HrInit())) {
                list_->Release();
                list_ = nullptr;
            }
        }
    }
    return list_ != nullptr;
}

TaskbarProgress::TaskbarProgress(ITaskbarList3* list) : list_(list), tried_(true) {
    if (list_) list_->AddRef();
}

void TaskbarProgress::Show(HWND window, const TaskbarView& view) {
    if (!Ready()) return;
    switch (view.state) {
        case TaskbarView::State::None:
            list_->SetProgressState(window, TBPF_NOPROGRESS);
            break;
        case TaskbarView::State::Normal:
            list_->SetProgressState(window, TBPF_NORMAL);
            list_->SetProgressValue(window, view.done, view.total);
            break;
        case TaskbarView::State::Error:
            // The value first: a state set on an empty bar shows nothing.
            list_->SetProgressValue(window, view.done, view.total);
            list_->SetProgressState(window, TBPF_ERROR);
            break;
    }
}

}  // namespace sonorell::ui
