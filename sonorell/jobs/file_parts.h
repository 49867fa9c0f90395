// The body of a per-file job (encode, decode, test): each entry's lines,
// written one entry after another, or as parts that runparts works on
// several at once.
//
// In parts, the script calls itself: runparts starts a few workers, "cmd
// /d /c go.bat sonorell-worker MARK", and the line after win2dos sends such
// a call to the worker's loop, which calls each part whose number runparts
// gives it (runparts/script_contract.h holds what both sides agree on). The script names itself
// "go.bat", found in the program folder its head changed to: cmd's own
// "%~f0" would pass the folder's name through another round of %
// expansion (Wine's cmd drops a lone %, and a name such as "%PATH%" would
// change anywhere). Each part holds its entry's lines, each tool line
// followed by lines that end the part with exit code 1 when the tool
// failed, and a remark that names its file for runparts' closing list of
// failures.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {

// The program that runs the parts; it ships beside flac.exe.
inline const std::wstring kPartsRunner = L"runparts.exe";

// Whether a per-file job with these settings and entries runs in parts:
// more than one file at once asked for, more than one entry, an NT system
// from XP on (cmd), and runparts in the program folder. Otherwise the
// script is the one-after-another script.
bool RunsInParts(int jobs, std::size_t entries, const JobEnvironment& env, FileSystem& files);

class FileBlocks {
public:
    explicit FileBlocks(bool inParts) : inParts_(inParts) {}

    // Starts an entry's block. The name (the file's full path) is asked of
    // the values only in parts, so the one-after-another script numbers
    // its variables as it always has.
    void Begin(const std::wstring& name, ScriptValues& values);
    // A line that runs a tool, and any other line (echo.).
    void Tool(const std::wstring& line);
    void Line(const std::wstring& line);

    // Writes the body after "win2dos go.bat", then `closing` (the pause
    // text, as it stands): one after another, each block followed by the
    // separator; or in parts, the dispatch and runparts lines, the closing,
    // an exit, the workers' loop and the parts.
    void WriteTo(ScriptText& script, int jobs, const std::wstring& closing) const;

private:
    struct Block {
        std::wstring name;
        std::vector<std::wstring> lines;
    };
    bool inParts_;
    std::vector<Block> blocks_;
};

}  // namespace sonorell
