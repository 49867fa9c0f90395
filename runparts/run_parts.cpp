/*
 * Drives a run through a PartLauncher: it keeps up to `jobs` parts started, waits for one to end
 * before starting more, and passes each ending to `ended` while counting it in the summary. A stop
 * seen by WaitForEnd ends every part and leaves the loop. The other functions turn the finished
 * summary into closing lines, an exit code and a console title.
 */
#include "runparts/run_parts.h"

#include <algorithm>

#include "runparts/script_contract.h"

namespace runparts {

RunSummary RunParts(int jobs, int parts, PartLauncher& launcher, const std::function<void(const PartEnd&)>& ended) {
    RunSummary summary;
    summary.parts = parts;
    int next = 1;
    int running = 0;
    const auto finish = [&](const PartEnd& end) {
        ++summary.done;
        if (end.failed) summary.failed.push_back(end.part);
        ended(end);
    };
    while (next <= parts || running > 0) {
        // A part that cannot start takes no slot, so the next part is tried at once.
        while (next <= parts && running < jobs) {
            std::wstring why;
            const int part = next++;
            if (launcher.Start(part, why)) {
                ++running;
            } else {
                finish(PartEnd{part, true, {}, why});
            }
        }
        if (running == 0) continue;
        const std::optional<PartEnd> end = launcher.WaitForEnd();
        if (!end) {
            launcher.StopAll();
            summary.stopped = true;
            break;
        }
        --running;
        finish(*end);
    }
    // Parts end in any order; sorting gives the failures in part order.
    std::sort(summary.failed.begin(), summary.failed.end());
    return summary;
}

std::wstring Separator() {
    return SeparatorDashes();
}

std::vector<std::wstring> ClosingLines(const RunSummary& summary, const std::vector<std::wstring>& names) {
    std::vector<std::wstring> lines;
    const std::wstring of = L" of " + std::to_wstring(summary.parts) + L" files ";
    if (!summary.failed.empty() || summary.stopped) lines.push_back(L"");
    if (!summary.failed.empty()) {
        lines.push_back(std::to_wstring(summary.failed.size()) + of + L"failed:");
        for (int part : summary.failed) {
            // names[part - 1] holds the part's name; a shorter list falls back to "part K".
            const auto at = static_cast<std::size_t>(part - 1);
            lines.push_back(at < names.size() ? names[at] : L"part " + std::to_wstring(part));
        }
    }
    if (summary.stopped) lines.push_back(L"Stopped: " + std::to_wstring(summary.done) + of + L"were done.");
    return lines;
}

int ExitCode(const RunSummary& summary) {
    if (summary.stopped) return 3;
    return summary.failed.empty() ? 0 : 1;
}

std::wstring ProgressTitle(int done, int parts) {
    return L"runparts: " + std::to_wstring(done) + L" of " + std::to_wstring(parts) + L" files done";
}

}  // namespace runparts
