// Checks one file from Open to verdict with a checker, giving the caller a
// say between frames (pause, cancel, progress).
#pragma once

#include "checkwyn/core/finding.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/split_check.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class FileVerdict { Passed, Failed, Stopped };

struct FileCheckResult {
    FileVerdict verdict = FileVerdict::Stopped;
    std::string text; // "OK", the checker's message, or empty when stopped
    bool bOpened = false;
    // The rules of the format the file breaks; they never change the verdict.
    std::vector<Finding> findings;
};

struct FileCheckHooks {
    // After a successful Open, with the total sample count.
    std::function<void(std::uint64_t totalSamples)> onOpened;
    // Asked before every step; false stops the file without a verdict.
    std::function<bool()> keepGoing;
    // After every step (the last one included), with the position so far:
    // the sum of block sizes in its low 32 bits, as the progress bar takes it.
    std::function<void(int position)> afterStep;

    // A large enough file is cut into ranges that other threads may decode
    // beside this one (split_check.h); off by default. Its hooks are called
    // on every thread that decodes part of it (keepGoing: the one above).
    // afterStep is then called once, at its end.
    SplitSettings split;
    SplitHooks splitHooks;
    // With the cut file when it begins (others may Help it), and with
    // nullptr when it ends; none of its hooks is called after that.
    std::function<void(const std::shared_ptr<CSplitCheck>&)> onSplit;
};

FileCheckResult CheckFile(CFlacChecker& checker, const std::string& path, const FileCheckHooks& hooks = {});
