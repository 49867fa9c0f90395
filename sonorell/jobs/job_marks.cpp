#include "sonorell/jobs/job_marks.h"

namespace sonorell {

std::wstring MarkName(std::size_t n, bool ok) {
    return std::to_wstring(n) + (ok ? L".ok" : L".failed");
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
