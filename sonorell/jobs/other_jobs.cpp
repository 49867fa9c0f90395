#include "sonorell/jobs/other_jobs.h"

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/file_parts.h"
#include "sonorell/jobs/job_marks.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/run_script.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_values.h"
#include "sonorell/jobs/text_helpers.h"
#include "common/ui_texts.h"

namespace sonorell {

JobOutcome RunDecodeJob(const std::vector<FileListEntry>& entries, JobSettings& s, const JobEnvironment& env,
                        JobServices& services) {
    if (auto refusal = CheckListJobStart(entries, L"flac.exe", kNoFlacExe, env, services.files); !refusal.empty())
        return Refuse(services.ui, refusal);
    const OutputFolderStep output = PrepareOutputFolder(s, services);
    if (!output.refusal.empty()) return Refuse(services.ui, output.refusal);
    const std::wstring& outputFolder = output.folder;
    ScriptValues values(services.scripts);

    std::wstring options;
    if (s.deleteInput) options += L"--delete-input-file ";
    if (s.ogg) options += L"--ogg ";
    if (s.decodeThroughErrors) options += L"-F ";

    ScriptText script;
    script.Lines(ScriptHead(env, values));
    script.Line(JobScriptWin2DosLine());
    FileBlocks blocks(RunsInParts(s.jobs, entries.size(), env, services.files));
    for (const FileListEntry& e : entries) {
        if (!IsFlacOrOggName(e.name)) return Refuse(services.ui, common::Text(common::TextId::kOnlyFlacDecoded));
        blocks.Begin(e.FullPath(), values);
        if (outputFolder.empty()) {
            blocks.Tool(L"flac -d " + options + values.Quoted(e.FullPath()));
        } else {
            // One statement per piece: variables are numbered in line order.
            const std::wstring output =
                values.Quoted(outputFolder + FileNamePart(e.name, NameForm::BaseName) + L".wav");
            blocks.Tool(L"flac -d -o " + output + L" " + options + values.Quoted(e.FullPath()));
        }
        blocks.Line(L"echo.");
        MarkEnd(blocks, env, static_cast<std::size_t>(&e - entries.data()) + 1, values);
    }
    blocks.WriteTo(script, s.jobs, ClosingPause(env.version));
    return RunScript(script.str(), JobScriptPath(env), ShowState::Normal, services, &values);
}

JobOutcome RunTestJob(const std::vector<FileListEntry>& entries, const JobEnvironment& env, JobServices& services,
                      int jobs) {
    if (auto refusal = CheckListJobStart(entries, L"flac.exe", kNoFlacExe, env, services.files); !refusal.empty())
        return Refuse(services.ui, refusal);

    ScriptValues values(services.scripts);
    ScriptText script;
    script.Lines(ScriptHead(env, values));
    script.Line(JobScriptWin2DosLine());
    FileBlocks blocks(RunsInParts(jobs, entries.size(), env, services.files));
    for (const FileListEntry& e : entries) {
        if (!IsFlacOrOggName(e.name)) return Refuse(services.ui, common::Text(common::TextId::kOnlyFlacTested));
        blocks.Begin(e.FullPath(), values);
        blocks.Tool(L"flac -t " + values.Quoted(e.FullPath()));
        blocks.Line(L"echo.");
        MarkEnd(blocks, env, static_cast<std::size_t>(&e - entries.data()) + 1, values);
    }
    const std::wstring pause = ClosingPause(env.version);
    blocks.WriteTo(script, jobs, pause.empty() ? pause : L"\r\n" + pause);
    return RunScript(script.str(), JobScriptPath(env), ShowState::Normal, services, &values);
}

SaveFileRequest FingerprintListRequest() {
    SaveFileRequest request;
    request.title = common::Text(common::TextId::kSaveAsTitle);
    request.filter = std::wstring(common::Text(common::TextId::kFilterText)) + L'\0' + L"*.txt";
    request.multiSelect = true;
    request.centreOnOwner = true;
    return request;
}

std::wstring FingerprintListFile(const ChosenFiles& chosen) {
    if (chosen.names.empty()) return {};
    std::wstring path = AddBackslash(chosen.folder) + chosen.names.front();
    if (!EndsWith(path, L".txt")) path += L".txt";
    return path;
}

JobOutcome RunFingerprintJob(const std::vector<FileListEntry>& entries, const JobEnvironment& env,
                             JobServices& services) {
    if (auto refusal = CheckListJobStart(entries, L"metaflac.exe", common::Text(common::TextId::kNoMetaflacExe), env,
                                         services.files);
        !refusal.empty())
        return Refuse(services.ui, refusal);

    const std::wstring listFile = FingerprintListFile(services.ui.AskSaveFile(FingerprintListRequest()));
    if (listFile.empty()) return JobOutcome::Abandoned();
    if (auto refusal = CheckScriptPath(listFile); !refusal.empty()) return Refuse(services.ui, refusal);

    const std::wstring scriptPath = env.tempFolder + L"ffp.bat";
    ScriptValues values(services.scripts);
    ScriptText script;
    script.Lines(ScriptStart(env.version));
    script.Lines(ToolPathLines(env, values));
    script.Line(Win2DosLine(env.TempFolderBeforeConversion() + L"ffp.bat", values));
    script.Line(L"echo Writing FLAC Fingerprint...");
    for (const FileListEntry& e : entries) {
        // cmd cannot cd into a network folder: a failed cd would leave the
        // bare name to a namesake in the folder before. pushd maps a drive
        // to it for the one line, popd gives the drive back.
        const bool network = IsNetworkPath(e.folder) && HasCmdOf2000(env.version);
        if (network) {
            script.Line(L"pushd " + values.Quoted(e.folder));
        } else {
            script.Line(BatchBareText(e.Drive()));
            script.Line(L"cd " + values.Quoted(e.folder));
        }
        // metaflac reads no Ogg-FLAC; our Tag.exe prints the same line for it.
        const std::wstring tool = IsOggName(e.name) ? L"Tag.exe" : L"metaflac";
        script.Line(tool + L" --with-filename --show-md5sum " + EndOfOptionsFor({e}) + values.Quoted(e.name) + L" >> " +
                    values.Quoted(listFile));
        if (network) script.Line(L"popd");
    }
    script.Line(L"echo Finished");
    return RunScript(script.str(), scriptPath, ShowState::Minimized, services, &values);
}

JobOutcome RunHelpJob(const JobEnvironment& env, JobServices& services) {
    if (!ProgramFolderHas(services.files, env, L"flac.exe")) return Refuse(services.ui, kNoFlacExe);
    const VersionRecord& v = env.version;
    ScriptValues values(services.scripts);
    ScriptText script;
    script.Lines(ScriptHead(env, values));
    std::wstring help = L"flac.exe -H";
    for (bool holds : {IsWin95(v), IsWin98OrLater(v), IsWinME(v)}) {
        if (holds) help += L" | more";
    }
    if (IsWinNT4(v)) help += L" | more\r\npause";
    if (IsWin2000(v)) help += L"\r\npause";
    if (IsWinXP(v) || IsWinNTAfterXP(v)) help += L"\r\npause";
    script.Raw(help);
    return RunScript(script.str(), env.tempFolder + L"help.bat", ShowState::Maximized, services, &values);
}

}  // namespace sonorell
