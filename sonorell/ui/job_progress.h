// What the main window says of the job it started, from the marks its
// script leaves (sonorell/jobs/job_marks.h): while the job runs, how many
// files are done of all; when it has ended, how many are done and how many
// failed or were never finished (the script stopped first). The window's
// title carries it, and with it the taskbar button.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sonorell::ui {

struct JobProgress {
    std::size_t total = 0;
    std::vector<bool> ok, failed;  // by entry, from 0
    std::size_t Done() const;
    std::size_t Failed() const;
    // Every entry has its mark.
    bool Complete() const { return Done() + Failed() == total; }
};

// What the window's taskbar button shows of the job: while it runs, the
// files done of all; once it has ended, nothing when every file is done,
// else the error state (full, red) until the next job.
struct TaskbarView {
    enum class State { None, Normal, Error };
    State state = State::None;
    std::size_t done = 0, total = 0;
    bool operator==(const TaskbarView& o) const { return state == o.state && done == o.done && total == o.total; }
};
TaskbarView RunningTaskbar(const JobProgress& progress);
TaskbarView EndedTaskbar(const JobProgress& progress);

// The title while the job runs: "Sonorell - 3 of 10 files done".
std::wstring RunningTitle(const std::wstring& appTitle, const JobProgress& progress);
// The title once it has ended (every mark there, or the script gone):
// "Sonorell - 8 of 10 files done, 1 failed, 1 not finished" (the parts
// that are 0 left out).
std::wstring EndedTitle(const std::wstring& appTitle, const JobProgress& progress);

}  // namespace sonorell::ui
