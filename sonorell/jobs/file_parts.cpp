/*
 * Collects each entry's script lines, tagged by kind, and writes them either as consecutive blocks
 * joined by goto labels or as numbered parts that runparts hands to worker copies of the same
 * script. PerFileBlocks chooses the form once, through RunsInParts. Begin must come before Tool,
 * Line, Step, StepOrUndo, Undo or Marks, since they all append to the last block. WriteTo numbers
 * the blocks from 1, and each item's kind decides which failure lines follow its text.
 */
#include "sonorell/jobs/file_parts.h"

#include <algorithm>

#include "runparts/script_contract.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/windows_version.h"

namespace sonorell {

bool RunsInParts(int jobs, std::size_t entries, const JobEnvironment& env, FileSystem& files) {
    return jobs > 1 && entries > 1 && (IsWinXP(env.version) || IsWinNTAfterXP(env.version)) &&
           ProgramFolderHas(files, env, kPartsRunner);
}

FileBlocks PerFileBlocks(int jobs, std::size_t entries, const JobEnvironment& env, FileSystem& files,
                         ScriptValues& values) {
    const bool inParts = RunsInParts(jobs, entries, env, files);
    // The values are asked for the script argument only in parts.
    return FileBlocks(inParts, inParts ? JobScriptArgument(env, values) : std::wstring());
}

void FileBlocks::Begin(const std::wstring& name, ScriptValues& values) {
    // A new block has no items, no undo lines and empty marks, so it stays unmarked until Marks
    // runs.
    blocks_.push_back({inParts_ ? values.Quoted(name) : std::wstring(), {}, {}, {}, {}});
}

void FileBlocks::Tool(const std::wstring& line) {
    // Uses back(), so Begin must have started a block first.
    blocks_.back().items.push_back({Kind::Tool, line});
}

void FileBlocks::Line(const std::wstring& line) {
    blocks_.back().items.push_back({Kind::Line, line});
}

void FileBlocks::Step(const std::wstring& line) {
    blocks_.back().items.push_back({Kind::Step, line});
}

void FileBlocks::StepOrUndo(const std::wstring& line) {
    blocks_.back().items.push_back({Kind::StepOrUndo, line});
}

void FileBlocks::Undo(const std::wstring& line) {
    blocks_.back().undo.push_back(line);
}

void FileBlocks::Marks(const std::wstring& done, const std::wstring& failed) {
    blocks_.back().done = done;
    blocks_.back().failed = failed;
}

namespace {

// The lines after a tool that go to `action` when it failed. Not "||":
// Wine's cmd runs what follows || after a program that succeeded, too. A
// crash leaves a negative code, which "errorlevel 1" misses.
void FailureLines(ScriptText& script, const std::wstring& action) {
    script.Line(L"if errorlevel 1 " + action);
    script.Line(L"if not errorlevel 0 " + action);
}

}  // namespace

// Example for block 2 with marks and one Step: the step, "if errorlevel 1 goto fail2", "if not
// errorlevel 0 goto fail2", the done line, "goto next2", ":fail2", the failed line, ":next2".
// Without marks, the Step jumps to next2 and a Tool gets no failure lines.
void FileBlocks::WriteSerialBlock(ScriptText& script, const Block& block, std::size_t number) const {
    const std::wstring n = std::to_wstring(number);
    // An empty done line means Marks was never called.
    const bool marked = !block.done.empty();
    bool jumps = false;
    for (const Item& item : block.items) {
        script.Line(item.text);
        if (item.kind == Kind::Step || (marked && item.kind == Kind::Tool))
            FailureLines(script, (marked ? L"goto fail" : L"goto next") + n);
        if (item.kind == Kind::StepOrUndo) FailureLines(script, L"goto undo" + n);
        // The :next label is written only when some line jumps to it.
        jumps = jumps || item.kind == Kind::Step;
    }
    if (marked) {
        script.Line(block.done);
        script.Line(L"goto next" + n);
        if (!block.undo.empty()) {
            script.Line(L":undo" + n);
            script.Lines(block.undo);
        }
        // Undo lines fall through to this label, so a StepOrUndo failure writes the failed mark
        // after undoing.
        script.Line(L":fail" + n);
        script.Line(block.failed);
        script.Line(L":next" + n);
        return;
    }
    if (!block.undo.empty()) {
        // On success, this skips over the undo lines.
        script.Line(L"goto next" + n);
        script.Line(L":undo" + n);
        script.Lines(block.undo);
        jumps = true;
    }
    if (jumps) script.Line(L":next" + n);
}

void FileBlocks::WritePart(ScriptText& script, const Block& block, std::size_t number) const {
    const std::wstring n = std::to_wstring(number);
    const bool marked = !block.done.empty();
    // An unmarked part exits at once; a marked one first runs its failed line.
    const std::wstring fail = marked ? L"goto sonorell_fail_" + n : L"exit /b 1";
    script.Line(runparts::PartLabel(number));
    script.Line(std::wstring(runparts::kFileRemark) + block.name);
    for (const Item& item : block.items) {
        script.Line(item.text);
        // Unlike the serial form, every Tool ends the part on failure, marked or not.
        if (item.kind == Kind::Tool || item.kind == Kind::Step) FailureLines(script, fail);
        if (item.kind == Kind::StepOrUndo) FailureLines(script, L"goto sonorell_undo_" + n);
    }
    if (marked) script.Line(block.done);
    // Success exits here, before the labels below.
    script.Line(L"exit /b 0");
    if (!block.undo.empty()) {
        script.Line(L":sonorell_undo_" + n);
        script.Lines(block.undo);
        if (!marked) script.Line(L"exit /b 1");
    }
    if (marked) {
        script.Line(L":sonorell_fail_" + n);
        script.Line(block.failed);
        script.Line(L"exit /b 1");
    }
}

void FileBlocks::WriteTo(ScriptText& script, int jobs, const std::wstring& closing) const {
    if (!inParts_) {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            WriteSerialBlock(script, blocks_[i], i + 1);
            script.Line(SeparatorLine());
            // Set only after the first block, so a single-block job never sets it.
            if (i == 0 && blocks_.size() > 1) script.Line(std::wstring(L"set ") + kNoBannerVariable + L"=1");
        }
        // Not left set in a console that runs the script by hand.
        if (blocks_.size() > 1) script.Line(std::wstring(L"set ") + kNoBannerVariable + L"=");
        script.Raw(closing);
        return;
    }
    // Example: jobs 4 with 3 entries gives "--jobs 3 --parts 3"; jobs 0 still gives at least 1.
    const std::size_t atOnce = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), blocks_.size());
    const std::wstring worker(runparts::kWorkerArgument), loop(runparts::kWorkerLabel);
    // A worker call skips the runparts line and goes straight to the loop.
    script.Line(L"if \"%~1\"==\"" + worker + L"\" goto " + loop);
    script.Line(L"runparts --jobs " + std::to_wstring(atOnce) + L" --parts " + std::to_wstring(blocks_.size()) + L" " +
                script_);
    script.Raw(closing);
    script.Raw(L"\r\n");
    // Keeps the top-level run from falling into the loop and the parts.
    script.Line(L"exit /b");
    for (const std::wstring& line : runparts::WorkerLoopLines()) script.Line(line);
    for (std::size_t i = 0; i < blocks_.size(); ++i) WritePart(script, blocks_[i], i + 1);
}

}  // namespace sonorell
