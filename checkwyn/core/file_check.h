// Checks one file from Open to verdict with a checker, giving the caller a
// say between frames (pause, cancel, progress).
#pragma once

#include "checkwyn/core/finding.h"
#include "checkwyn/core/flac_checker.h"

#include <cstdint>
#include <functional>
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
};

FileCheckResult CheckFile(CFlacChecker& checker, const std::string& path, const FileCheckHooks& hooks = {});
