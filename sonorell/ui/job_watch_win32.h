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

    // A new marks folder in `tempFolder` (ending with a backslash), noted
    // as this window's (marks_sweep.h); empty when none can be made (the
    // job then runs unwatched). Removes the folders left over first.
    std::wstring NewFolder(const std::wstring& tempFolder);
    // Follows the job whose script, the process `script`, marks `rows` in
    // `folder`, and notes that process in the folder.
    void Start(const std::wstring& folder, const std::vector<FileListEntry>& rows, HANDLE script);
    bool Watching() const { return !folder_.empty(); }
    JobProgress Read() const;
    const std::vector<FileListEntry>& Rows() const { return rows_; }
    // Ends the watch and removes the folder with its marks.
    void Stop();
    // Removes a folder that NewFolder made (a job that did not start).
    static void Remove(const std::wstring& folder, std::size_t entries);
    // Removes the marks folders in `tempFolder` that are left over (a
    // window closed while its job ran, a program that crashed), and never
    // one that a running window or script still uses.
    static void Sweep(const std::wstring& tempFolder);

private:
    std::wstring folder_;
    std::vector<FileListEntry> rows_;
};

// The progress shown on the window's taskbar button (Windows 7 on); where
// the taskbar offers none, nothing.
class TaskbarProgress {
public:
    TaskbarProgress() = default;
    // Shows it through `list` (which it holds a reference of) instead of
    // the system's taskbar.
    explicit TaskbarProgress(ITaskbarList3* list);
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;
    ~TaskbarProgress();
    void Show(HWND window, const TaskbarView& view);

private:
    bool Ready();
    ITaskbarList3* list_ = nullptr;
    bool tried_ = false;
};

}  // namespace sonorell::ui
