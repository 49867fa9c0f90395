// The main window's watch over the job it started: the marks folder the
// script fills (sonorell/jobs/job_marks.h), read on a timer, and the
// progress on the window's taskbar button.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sonorell/jobs/job_records.h"
#include "sonorell/ui/job_progress.h"

struct ITaskbarList3;

namespace sonorell::ui {

class JobWatch {
public:
    JobWatch() = default;
    JobWatch(const JobWatch&) = delete;
    JobWatch& operator=(const JobWatch&) = delete;
    ~JobWatch();

    // A new, empty marks folder in `tempFolder` (ending with a backslash);
    // empty when none can be made (the job then runs unwatched).
    std::wstring NewFolder(const std::wstring& tempFolder);
    // Follows the job whose script marks `rows` in `folder`.
    void Start(const std::wstring& folder, const std::vector<FileListEntry>& rows);
    bool Watching() const { return !folder_.empty(); }
    JobProgress Read() const;
    const std::vector<FileListEntry>& Rows() const { return rows_; }
    // Ends the watch and removes the folder with its marks.
    void Stop();
    // Removes a folder that NewFolder made (a job that did not start).
    static void Remove(const std::wstring& folder, std::size_t entries);

private:
    std::wstring folder_;
    std::vector<FileListEntry> rows_;
};

// The progress shown on the window's taskbar button (Windows 7 on); where
// the taskbar offers none, nothing.
class TaskbarProgress {
public:
    TaskbarProgress() = default;
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;
    ~TaskbarProgress();
    void Show(HWND window, std::size_t done, std::size_t total);
    // After the job: red when a file failed, else none.
    void End(HWND window, bool failed);

private:
    bool Ready();
    ITaskbarList3* list_ = nullptr;
    bool tried_ = false;
};

}  // namespace sonorell::ui
