/*
 * Builds and starts the scripts of the decode, test, fingerprint and help jobs. Each job first
 * runs the shared start checks, then writes a ScriptText whose quoted paths go through one
 * ScriptValues, and hands both to RunScript. Decode and test put one block per entry into
 * FileBlocks, so several files may run at once and each leaves its mark; fingerprint writes plain
 * lines one after another; help writes one raw command.
 */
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
    // One object for the whole script: every Quoted call below goes through it, and RunScript is
    // given it to pass its variables on.
    ScriptValues values(services.scripts);

    // With -F flac ends with 0 after errors and would delete a damaged
    // input. Where both are asked for, a decode that stops at the first
    // error deletes the input only when it went through without one (flac
    // removes what it wrote when it stops); after an error the file is
    // decoded again through its errors, kept, and counted as failed.
    const bool keepDamaged = s.deleteInput && s.decodeThroughErrors;
    // options drive the first decode; retryOptions drive only the second decode written when
    // keepDamaged holds, and never carry --delete-input-file, so a retried file is kept.
    std::wstring options, retryOptions;
    if (s.deleteInput) options += L"--delete-input-file ";
    if (s.ogg) {
        options += L"--ogg ";
        retryOptions += L"--ogg ";
    }
    if (s.decodeThroughErrors) {
        // With keepDamaged the first try leaves out -F, so a damaged file stops flac and leads to
        // the retry.
        if (!keepDamaged) options += L"-F ";
        retryOptions += L"-F ";
    }

    ScriptText script;
    script.Lines(ScriptHead(env, values));
    script.Line(JobScriptWin2DosLine(env, values));
    FileBlocks blocks = PerFileBlocks(s.jobs, entries.size(), env, services.files, values);
    for (const FileListEntry& e : entries) {
        // A name other than FLAC or Ogg refuses the whole job, even after earlier blocks were
        // built; nothing has been written or run yet.
        if (!IsFlacOrOggName(e.name))
            return Refuse(services.ui, common::TextAndPath(common::TextId::kOnlyFlacDecoded, e.FullPath()));
        blocks.Begin(e.FullPath(), values);
        std::wstring command = L"flac -d ";
        if (!outputFolder.empty()) {
            // One statement per piece: variables are numbered in line order.
            command += L"-o " + values.Quoted(outputFolder + FileNamePart(e.name, NameForm::BaseName) + L".wav") + L" ";
        }
        const std::wstring input = values.Quoted(e.FullPath());
        if (keepDamaged) {
            blocks.StepOrUndo(command + options + input);
            blocks.Undo(command + retryOptions + input);
        } else {
            blocks.Tool(command + options + input);
        }
        blocks.Line(L"echo.");
        // The entry's number is its place in the list from 1, taken from the pointer difference:
        // the third entry leaves 3.ok or 3.failed.
        MarkEnd(blocks, env, static_cast<std::size_t>(&e - entries.data()) + 1, values);
    }
    blocks.WriteTo(script, s.jobs, ClosingPause(env));
    return RunScript(script.str(), JobScriptPath(env), ShowState::Normal, services, &values);
}

JobOutcome RunTestJob(const std::vector<FileListEntry>& entries, const JobEnvironment& env, JobServices& services,
                      int jobs) {
    if (auto refusal = CheckListJobStart(entries, L"flac.exe", kNoFlacExe, env, services.files); !refusal.empty())
        return Refuse(services.ui, refusal);

    ScriptValues values(services.scripts);
    ScriptText script;
    script.Lines(ScriptHead(env, values));
    script.Line(JobScriptWin2DosLine(env, values));
    FileBlocks blocks = PerFileBlocks(jobs, entries.size(), env, services.files, values);
    for (const FileListEntry& e : entries) {
        if (!IsFlacOrOggName(e.name))
            return Refuse(services.ui, common::TextAndPath(common::TextId::kOnlyFlacTested, e.FullPath()));
        blocks.Begin(e.FullPath(), values);
        blocks.Tool(L"flac -t " + values.Quoted(e.FullPath()));
        blocks.Line(L"echo.");
        MarkEnd(blocks, env, static_cast<std::size_t>(&e - entries.data()) + 1, values);
    }
    const std::wstring pause = ClosingPause(env);
    // Unlike decode, the test job puts an empty line before a closing pause; with no pause nothing
    // is added.
    blocks.WriteTo(script, jobs, pause.empty() ? pause : L"\r\n" + pause);
    return RunScript(script.str(), JobScriptPath(env), ShowState::Normal, services, &values);
}

SaveFileRequest FingerprintListRequest() {
    SaveFileRequest request;
    request.title = common::Text(common::TextId::kSaveAsTitle);
    // The shown text and the *.txt pattern are joined by a null character.
    request.filter = std::wstring(common::Text(common::TextId::kFilterText)) + L'\0' + L"*.txt";
    request.multiSelect = true;
    request.centreOnOwner = true;
    return request;
}

std::wstring FingerprintListFile(const ChosenFiles& chosen) {
    if (chosen.names.empty()) return {};
    // Only the first chosen name is used even though the dialog allows several: folder C:\lists
    // and name sums give C:\lists\sums.txt.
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

    // The dialog comes after the start checks, so a refused job never asks for a file.
    const std::wstring listFile = FingerprintListFile(services.ui.AskSaveFile(FingerprintListRequest()));
    if (listFile.empty()) return JobOutcome::Abandoned();
    // The list file goes into every line after >>, so it gets the same wildcard check as the
    // entries.
    if (auto refusal = CheckScriptPath(listFile); !refusal.empty()) return Refuse(services.ui, refusal);

    const std::wstring scriptPath = OwnScriptPath(env, L"ffp.bat");
    ScriptValues values(services.scripts);
    ScriptText script;
    // The current folder is each file's: every tool goes by its full path.
    script.Lines(ScriptStart(env.version));
    script.Line(Win2DosLine(env, OwnScriptPathBeforeConversion(env, L"ffp.bat"), values));
    script.Line(L"echo Writing FLAC Fingerprint...");
    std::wstring metaflac, tagTool;
    for (const FileListEntry& e : entries) {
        // cmd cannot cd into a network folder: a failed cd would leave the
        // bare name to a namesake in the folder before. pushd maps a drive
        // to it for the one line, popd gives the drive back.
        const bool network = IsNetworkPath(e.folder) && HasCmdOf2000(env.version);
        if (network) {
            script.Line(L"pushd " + values.Quoted(e.folder));
        } else {
            // The drive is made current first, because cd alone changes a drive's folder without
            // switching to that drive.
            script.Line(BatchBareText(e.Drive()));
            script.Line(L"cd " + values.Quoted(e.folder));
        }
        // metaflac reads no Ogg-FLAC; our Tag.exe prints the same line for it.
        std::wstring& tool = IsOggName(e.name) ? tagTool : metaflac;
        if (tool.empty()) tool = Tool(env, IsOggName(e.name) ? L"Tag.exe" : L"metaflac.exe", values);
        // The bare name works because the current folder is the entry's; >> appends, so an
        // existing list file keeps its lines.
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
    // NT 4 gets a pager and a pause; 2000, XP and later get only the pause, which keeps the help
    // in the maximized window until a key is pressed.
    if (IsWinNT4(v)) help += L" | more\r\npause";
    if (IsWin2000(v)) help += L"\r\npause";
    if (IsWinXP(v) || IsWinNTAfterXP(v)) help += L"\r\npause";
    script.Raw(help);
    return RunScript(script.str(), OwnScriptPath(env, L"help.bat"), ShowState::Maximized, services, &values);
}

}  // namespace sonorell
