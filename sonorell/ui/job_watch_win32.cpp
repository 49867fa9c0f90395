#include "sonorell/ui/job_watch_win32.h"

#include <shobjidl.h>

#include "sonorell/jobs/job_marks.h"

namespace sonorell::ui {
namespace {

bool IsThere(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// A window closed while its job runs leaves the folder: the script still
// marks its files there, and a removed folder would have it say so for each.
JobWatch::~JobWatch() = default;

std::wstring JobWatch::NewFolder(const std::wstring& tempFolder) {
    if (tempFolder.empty()) return {};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring folder = tempFolder + L"sonorell-job-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(GetTickCount() + static_cast<DWORD>(attempt)) + L"\\";
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    }
    return {};
}

void JobWatch::Start(const std::wstring& folder, const std::vector<FileListEntry>& rows) {
    Stop();
    folder_ = folder;
    rows_ = rows;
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
    RemoveDirectoryW(folder.c_str());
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

void TaskbarProgress::Show(HWND window, std::size_t done, std::size_t total) {
    if (!Ready() || total == 0) return;
    list_->SetProgressState(window, TBPF_NORMAL);
    list_->SetProgressValue(window, done, total);
}

void TaskbarProgress::End(HWND window, bool failed) {
    if (!Ready()) return;
    if (failed) {
        list_->SetProgressValue(window, 1, 1);
        list_->SetProgressState(window, TBPF_ERROR);
    } else {
        list_->SetProgressState(window, TBPF_NOPROGRESS);
    }
}

}  // namespace sonorell::ui
