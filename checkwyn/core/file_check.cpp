#include "checkwyn/core/file_check.h"

#include <algorithm>

namespace {

FileCheckResult Check(CFlacChecker& checker, const std::string& path, const FileCheckHooks& hooks)
{
    FileCheckResult result;
    if (!checker.Open(path)) {
        if (checker.Stopped())
            return result;
        result.verdict = FileVerdict::Failed;
        result.text = checker.Message();
        result.findings = checker.Findings();
        return result;
    }
    result.bOpened = true;
    if (hooks.onOpened)
        hooks.onOpened(checker.TotalSamples());

    if (CSplitCheck::Worthwhile(checker, hooks.split)) {
        SplitHooks splitHooks = hooks.splitHooks;
        if (!splitHooks.keepGoing)
            splitHooks.keepGoing = hooks.keepGoing;
        const auto split = std::make_shared<CSplitCheck>(checker, path, hooks.split, splitHooks);
        if (hooks.onSplit)
            hooks.onSplit(split);
        int step = 0;
        SplitOutcome outcome = SplitOutcome::Irregular;
        try {
            outcome = split->Run(step);
        } catch (...) {
            // Out of memory while judging, say: the run forgets the file all the same.
            if (hooks.onSplit)
                hooks.onSplit(nullptr);
            throw;
        }
        if (hooks.onSplit)
            hooks.onSplit(nullptr);
        if (outcome == SplitOutcome::Stopped)
            return result;
        if (outcome == SplitOutcome::Judged) {
            result.verdict = step < 0 ? FileVerdict::Failed : FileVerdict::Passed;
            result.text = step < 0 ? checker.Message() : "OK";
            result.findings = checker.Findings();
            if (hooks.afterStep)
                hooks.afterStep(int(std::uint32_t(std::max<std::int64_t>(0, checker.SamplesDecoded()))));
            return result;
        }
        // Something in it is not plain: one thread decides, from the start.
        if (!checker.Open(path)) {
            if (checker.Stopped())
                return result;
            result.verdict = FileVerdict::Failed;
            result.text = checker.Message();
            result.findings = checker.Findings();
            return result;
        }
    }

    int step = 1;
    std::uint32_t position = 0;
    while (step != 0 && (!hooks.keepGoing || hooks.keepGoing())) {
        step = checker.Step();
        if (step < 0 && checker.Stopped())
            break;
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

} // namespace

FileCheckResult CheckFile(CFlacChecker& checker, const std::string& path, const FileCheckHooks& hooks)
{
    // The checker looks between stretches of bytes too, not only between
    // frames: libFLAC may read far for one.
    checker.SetKeepGoing(hooks.keepGoing);
    FileCheckResult result;
    const CallbackFault fault = Guarded([&] { result = Check(checker, path, hooks); });
    checker.SetKeepGoing(nullptr);
    if (fault != CallbackFault::None) {
        // Out of memory, say: this file gets its verdict, the run goes on.
        // The checker starts afresh with the next file.
        Guarded([&] { checker.Reset(); });
        result = FileCheckResult();
        result.verdict = FileVerdict::Failed;
        result.text = FaultWord(fault);
    }
    return result;
}
