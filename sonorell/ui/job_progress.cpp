/*
 * Turns a job's per-entry ok and failed marks into counts, taskbar views and window titles; the
 * ended forms add failed and unfinished counts to the running ones.
 */
#include "sonorell/ui/job_progress.h"

#include <algorithm>

#include "common/ui_texts.h"

namespace sonorell::ui {

std::size_t JobProgress::Done() const {
    return static_cast<std::size_t>(std::count(ok.begin(), ok.end(), true));
}

std::size_t JobProgress::Failed() const {
    // A file marked both ways (a script run twice) counts as done.
    std::size_t n = 0;
    for (std::size_t i = 0; i < failed.size(); ++i) n += failed[i] && !(i < ok.size() && ok[i]);
    return n;
}

TaskbarView RunningTaskbar(const JobProgress& p) {
    // An empty job shows no progress rather than 0 of 0.
    if (p.total == 0) return {};
    return {TaskbarView::State::Normal, p.Done(), p.total};
}

TaskbarView EndedTaskbar(const JobProgress& p) {
    // Any shortfall, failed or unfinished, shows a full red bar, 1 of 1.
    if (p.Done() == p.total) return {};
    return {TaskbarView::State::Error, 1, 1};
}

std::wstring RunningTitle(const std::wstring& appTitle, const JobProgress& p) {
    return appTitle + L" - " +
           common::FormatText(common::Text(common::TextId::kJobFilesDone),
                              {std::to_wstring(p.Done()), std::to_wstring(p.total)});
}

std::wstring EndedTitle(const std::wstring& appTitle, const JobProgress& p) {
    std::wstring title = RunningTitle(appTitle, p);
    // Unfinished is what neither mark covers: total 10 with 8 done and 1 failed leaves 1.
    const std::size_t failed = p.Failed(), unfinished = p.total - p.Done() - failed;
    // Each part is appended only when its count is nonzero.
    if (failed) title += common::FormatText(common::Text(common::TextId::kJobFilesFailed), {std::to_wstring(failed)});
    if (unfinished)
        title += common::FormatText(common::Text(common::TextId::kJobFilesUnfinished), {std::to_wstring(unfinished)});
    return title;
}

}  // namespace sonorell::ui
