#include "checkwyn/core/file_check.h"

FileCheckResult CheckFile(CFlacChecker& checker, const std::string& path, const FileCheckHooks& hooks)
{
    FileCheckResult result;
    if (!checker.Open(path)) {
        result.verdict = FileVerdict::Failed;
        result.text = checker.Message();
        result.findings = checker.Findings();
        return result;
    }
    result.bOpened = true;
    if (hooks.onOpened)
        hooks.onOpened(checker.TotalSamples());

    int step = 1;
    std::uint32_t position = 0;
    while (step != 0 && (!hooks.keepGoing || hooks.keepGoing())) {
        step = checker.Step();
        if (step < 0) {
            result.verdict = FileVerdict::Failed;
            result.text = checker.Message();
            step = 0;
        } else {
            position += std::uint32_t(step);
            if (step == 0) {
                result.verdict = FileVerdict::Passed;
                result.text = "OK";
            }
        }
        if (hooks.afterStep)
            hooks.afterStep(int(position));
    }
    if (result.verdict != FileVerdict::Stopped)
        result.findings = checker.Findings();
    return result;
}
