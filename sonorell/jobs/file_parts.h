// The body of a per-file job (encode, decode, test): each entry's lines,
// written one entry after another, or as parts that runparts works on
// several at once.
//
// In parts, the script calls itself: runparts starts a few workers, "cmd
// /v:off /d /c go.bat sonorell-worker MARK", and the line after win2dos
// sends such a call to the worker's loop, which calls each part whose
// number runparts gives it (runparts/script_contract.h holds what both
// sides agree on, the loop's lines among it). The script names itself
// "go.bat", found in the program folder its head changed to: cmd's own
// "%~f0" would pass the folder's name through another round of %
// expansion (Wine's cmd drops a lone %, and a name such as "%PATH%" would
// change anywhere). Each part holds its entry's lines, each tool line
// followed by lines that end the part with exit code 1 when the tool
// failed, and a remark that names its file for runparts' closing list of
// failures.
//
// One after another, the script sets kNoBannerVariable after the first
// block, so that flac's four-line banner shows once, at the top, and not
// in every file's block (our flac.exe leaves it out while the variable is
// set; a stock flac ignores it), and clears it after the last block.
//
// One after another, a step's failure jumps to the end of its block
// ("next<N>", after the undo lines "undo<N>"): labels that differ within
// their first eight characters, as the command interpreter of the 95
// family reads no more of them. In parts it ends the part with exit code
// 1, after the undo lines ("sonorell_undo_<N>").
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {

// The program that runs the parts; it ships beside flac.exe.
inline const std::wstring kPartsRunner = L"runparts.exe";

// The environment variable under which our flac.exe prints no banner.
inline constexpr wchar_t kNoBannerVariable[] = L"FLAC_NO_BANNER";

// Whether a per-file job with these settings and entries runs in parts:
// more than one file at once asked for, more than one entry, an NT system
// from XP on (cmd), and runparts in the program folder. Otherwise the
// script is the one-after-another script.
bool RunsInParts(int jobs, std::size_t entries, const JobEnvironment& env, FileSystem& files);

class FileBlocks {
public:
    // `script`: how the runparts line names the script (in parts only).
    FileBlocks(bool inParts, std::wstring script) : inParts_(inParts), script_(std::move(script)) {}

    // Starts an entry's block. The name (the file's full path) is asked of
    // the values only in parts, so the one-after-another script numbers
    // its variables as it always has.
    void Begin(const std::wstring& name, ScriptValues& values);
    // A line that runs a tool, and any other line (echo.). In parts, a
    // tool's failure ends the part; one after another, nothing follows it.
    void Tool(const std::wstring& line);
    void Line(const std::wstring& line);
    // A tool whose failure ends the entry's block in either form, so that
    // nothing after it (a tag line, the deletion of the input) runs on a
    // file that is not complete.
    void Step(const std::wstring& line);
    // The same, but a failure first runs the block's undo lines.
    void StepOrUndo(const std::wstring& line);
    // A line of the block's undo lines (removing what a failed step left).
    void Undo(const std::wstring& line);
    // The lines that tell the entry's end: `done` after its last line,
    // `failed` after a failure (which every tool line then counts as). A
    // block without them keeps its form.
    void Marks(const std::wstring& done, const std::wstring& failed);

    // Writes the body after "win2dos go.bat", then `closing` (the pause
    // text, as it stands): one after another, each block followed by the
    // separator; or in parts, the dispatch and runparts lines, the closing,
    // an exit, the workers' loop and the parts.
    void WriteTo(ScriptText& script, int jobs, const std::wstring& closing) const;

private:
    enum class Kind { Line, Tool, Step, StepOrUndo };
    struct Item {
        Kind kind;
        std::wstring text;
    };
    struct Block {
        std::wstring name;
        std::vector<Item> items;
        std::vector<std::wstring> undo;
        std::wstring done, failed;
    };
    void WriteSerialBlock(ScriptText& script, const Block& block, std::size_t number) const;
    void WritePart(ScriptText& script, const Block& block, std::size_t number) const;

    bool inParts_;
    std::wstring script_;
    std::vector<Block> blocks_;
};

// The blocks of a per-file job with these settings (RunsInParts), naming
// the job's own script (JobScriptArgument).
FileBlocks PerFileBlocks(int jobs, std::size_t entries, const JobEnvironment& env, FileSystem& files,
                         ScriptValues& values);

}  // namespace sonorell
