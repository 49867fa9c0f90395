// Any bytes as a FLAC file, checked from Open through Step to a verdict the
// way a run checks it. Every input must end with a verdict, within a number
// of steps bounded by its size, and a checker used a second time must give
// the same verdict (a run reuses one checker for all its files).
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* shm = "/dev/shm";
        const std::string folder = access(shm, W_OK) == 0 ? shm : "/tmp";
        return folder + "/checkwyn-fuzz-" + std::to_string(getpid()) + ".flac";
    }();
    return path;
}

[[noreturn]] void Report(const char* what, const std::string& detail) {
    std::fprintf(stderr, "finding: %s (%s)\n", what, detail.c_str());
    std::abort();
}

FileCheckResult CheckBounded(CFlacChecker& checker, std::size_t size) {
    // Every step that is not the last consumes at least one byte of the
    // file; anything beyond that is a step that goes nowhere.
    const std::size_t limit = 2 * size + 64;
    std::size_t steps = 0;
    FileCheckHooks hooks;
    hooks.keepGoing = [&] {
        if (++steps > limit) Report("no verdict within the step limit", std::to_string(limit));
        return true;
    };
    return CheckFile(checker, ScratchPath(), hooks);
}

void ExpectSound(const FileCheckResult& r) {
    if (r.verdict == FileVerdict::Stopped) Report("a file ended without a verdict", r.text);
    if (r.verdict == FileVerdict::Passed && r.text != "OK") Report("a passed file does not read OK", r.text);
    if (r.verdict == FileVerdict::Failed && r.text.empty()) Report("a failed file has no message", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CFlacChecker checker;
    const FileCheckResult first = CheckBounded(checker, size);
    ExpectSound(first);
    const FileCheckResult second = CheckBounded(checker, size);
    if (second.verdict != first.verdict || second.text != first.text)
        Report("a reused checker answers differently", first.text + " / " + second.text);
    return 0;
}
