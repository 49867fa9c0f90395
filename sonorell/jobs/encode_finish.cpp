/*
 * Writes the batch lines that encode files, tag them and delete their inputs, and that undo a
 * failed flac. A variable, set before flac runs, records whether each output was absent
 * beforehand, so only outputs this script created get removed. Per-file jobs use FileBlocks steps.
 * A one-call job jumps to an undo label when flac fails.
 */
#include "sonorell/jobs/encode_finish.h"

#include "sonorell/jobs/batch_text.h"

namespace sonorell {
namespace {

// The variable that says an output was not there before flac ran.
std::wstring NewOutputVariable(const std::wstring& suffix) {
    // A per-file block uses the bare name. A one-call job appends "_1", "_2" and so on, one for
    // each file, because all its checks run after the single flac call.
    return L"SONORELL_NEW" + suffix;
}

std::wstring MarkNew(const std::wstring& variable) {
    // Set first, then cleared by UnmarkExisting if the output is already there, so the value is 1
    // only for an output that was absent.
    return L"set " + variable + L"=1";
}

std::wstring UnmarkExisting(const std::wstring& variable, const std::wstring& output) {
    return L"if exist " + output + L" set " + variable + L"=";
}

std::wstring RemoveIfNew(const std::wstring& variable, const std::wstring& output) {
    // The quotes keep the comparison valid when the variable is empty, because it then reads
    // ""=="1".
    return L"if \"%" + variable + L"%\"==\"1\" if exist " + output + L" del " + output;
}

}  // namespace

bool FlacDeletesInput(bool deleteInput, bool tagFiles) {
    // With tagging, the script deletes the input after the tag step instead.
    return deleteInput && !tagFiles;
}

void AddEncodeBlock(FileBlocks& blocks, const std::wstring& flacLine, const EncodeFile& file, bool deleteAfter) {
    const std::wstring variable = NewOutputVariable(L"");
    // The marking comes before the flac line, because after it the partial output would always
    // exist.
    blocks.Line(MarkNew(variable));
    blocks.Line(UnmarkExisting(variable, file.output));
    blocks.StepOrUndo(flacLine);
    blocks.Undo(RemoveIfNew(variable, file.output));
    if (!file.tagLine.empty()) {
        blocks.Line(L"echo.");
        blocks.Step(file.tagLine);
    }
    // The tag step ends the block on failure, so the deletion is reached only after flac and the
    // tag line succeeded.
    if (deleteAfter) blocks.Line(L"del " + file.input);
}

void AddOneCallEncode(ScriptText& script, const std::wstring& flacLine, const std::vector<EncodeFile>& files,
                      bool deleteAfter, const std::wstring& failureText) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::wstring variable = NewOutputVariable(L"_" + std::to_wstring(i + 1));
        script.Line(MarkNew(variable));
        script.Line(UnmarkExisting(variable, files[i].output));
    }
    script.Line(flacLine);
    // "errorlevel 1" is true for any code of 1 or more, and "not errorlevel 0" for any negative
    // code, so only exit code 0 passes.
    script.Line(L"if errorlevel 1 goto undo");
    script.Line(L"if not errorlevel 0 goto undo");
    // Tagging and marks are judged from the first file alone.
    const bool tagged = !files.empty() && !files.front().tagLine.empty();
    const bool marked = !files.empty() && !files.front().doneMark.empty();
    if (tagged) script.Line(L"echo.");
    for (const EncodeFile& file : files) {
        if (tagged) script.Line(file.tagLine);
        if (tagged && marked) {
            // Several lines hang on the tag line's result: kept in a
            // variable, as a deletion may change the exit code.
            script.Line(L"set SONORELL_OK=");
            // SONORELL_OK is set only when the tag line's exit code is exactly 0.
            script.Line(L"if not errorlevel 1 if errorlevel 0 set SONORELL_OK=1");
            if (deleteAfter) script.Line(L"if defined SONORELL_OK del " + file.input);
            script.Line(L"if defined SONORELL_OK " + file.doneMark);
            script.Line(L"if not defined SONORELL_OK " + file.failedMark);
            continue;
        }
        // Only after a tag line that succeeded (any code but 0 keeps it).
        if (deleteAfter) script.Line((tagged ? L"if not errorlevel 1 if errorlevel 0 del " : L"del ") + file.input);
        if (marked) script.Line(file.doneMark);
    }
    script.Line(L"goto done");
    script.Line(L":undo");
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The undo numbers its variables as the marking loop did, i + 1 for file i.
        script.Line(RemoveIfNew(NewOutputVariable(L"_" + std::to_wstring(i + 1)), files[i].output));
        if (!files[i].failedMark.empty()) script.Line(files[i].failedMark);
    }
    script.Line(L"echo.");
    // echo shows its text outside quotes, so the text is escaped as bare text.
    script.Line(L"echo " + BatchBareText(failureText));
    script.Line(L":done");
}

}  // namespace sonorell
