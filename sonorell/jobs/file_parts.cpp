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

void FileBlocks::Begin(const std::wstring& name, ScriptValues& values) {
    blocks_.push_back({inParts_ ? values.Quoted(name) : std::wstring(), {}});
}

void FileBlocks::Tool(const std::wstring& line) {
    blocks_.back().lines.push_back(line);
    // Not "|| exit /b 1": Wine's cmd runs what follows || after a program
    // that succeeded, too. A crash leaves a negative code, which
    // "errorlevel 1" misses.
    if (inParts_) {
        blocks_.back().lines.push_back(L"if errorlevel 1 exit /b 1");
        blocks_.back().lines.push_back(L"if not errorlevel 0 exit /b 1");
    }
}

void FileBlocks::Line(const std::wstring& line) {
    blocks_.back().lines.push_back(line);
}

void FileBlocks::WriteTo(ScriptText& script, int jobs, const std::wstring& closing) const {
    if (!inParts_) {
        for (const Block& block : blocks_) {
            script.Lines(block.lines);
            script.Line(SeparatorLine());
        }
        script.Raw(closing);
        return;
    }
    const std::size_t atOnce = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), blocks_.size());
    const std::wstring worker(runparts::kWorkerArgument), loop(runparts::kWorkerLabel);
    script.Line(L"if \"%~1\"==\"" + worker + L"\" goto " + loop);
    script.Line(L"runparts --jobs " + std::to_wstring(atOnce) + L" --parts " + std::to_wstring(blocks_.size()) + L" " +
                kJobScriptName);
    script.Raw(closing);
    script.Raw(L"\r\n");
    script.Line(L"exit /b");
    // A worker: the number of the next part from runparts, that part, then
    // runparts' end mark (its second argument) and the part's exit code; an
    // end of input ends it.
    script.Line(L":" + loop);
    script.Line(L"set SONORELL_PART=");
    script.Line(L"set /p SONORELL_PART=");
    script.Line(L"if not defined SONORELL_PART exit /b 0");
    script.Line(L"call " + std::wstring(runparts::kPartLabel) + L"%SONORELL_PART%");
    script.Line(L"echo %~2 %errorlevel%");
    script.Line(L"goto " + loop);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        script.Line(runparts::PartLabel(i + 1));
        script.Line(std::wstring(runparts::kFileRemark) + blocks_[i].name);
        script.Lines(blocks_[i].lines);
        script.Line(L"exit /b 0");
    }
}

}  // namespace sonorell
