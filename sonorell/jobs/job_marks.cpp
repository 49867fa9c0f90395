#include "sonorell/jobs/job_marks.h"

namespace sonorell {

namespace {

constexpr wchar_t kOkEnding[] = L".ok";
constexpr wchar_t kFailedEnding[] = L".failed";

}  // namespace

std::wstring MarkName(std::size_t n, bool ok) {
    return std::to_wstring(n) + (ok ? kOkEnding : kFailedEnding);
}

bool IsMarkName(const std::wstring& name) {
    for (const std::wstring ending : {kOkEnding, kFailedEnding}) {
        if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        for (std::size_t i = 0; i < name.size() - ending.size(); ++i) {
            if (name[i] < L'0' || name[i] > L'9') return false;
        }
        return true;
    }
    return false;
}

std::wstring MarkLine(const std::wstring& folder, std::size_t n, bool ok, ScriptValues& values) {
    // The folder as one quoted piece (one variable where the code pages
    // lack it, for every mark), the name inside its closing quote.
    std::wstring quoted = values.Quoted(folder);
    quoted.pop_back();
    return L"type nul > " + quoted + MarkName(n, ok) + L"\"";
}

void MarkEnd(FileBlocks& blocks, const JobEnvironment& env, std::size_t n, ScriptValues& values) {
    if (env.marksFolder.empty()) return;
    blocks.Marks(MarkLine(env.marksFolder, n, true, values), MarkLine(env.marksFolder, n, false, values));
}

}  // namespace sonorell
