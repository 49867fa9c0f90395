#include "sonorell/jobs/encode_job.h"

#include <algorithm>

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/encode_checks.h"
#include "sonorell/jobs/encode_finish.h"
#include "sonorell/jobs/file_parts.h"
#include "sonorell/jobs/job_marks.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/line_limit.h"
#include "sonorell/jobs/run_script.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_values.h"
#include "sonorell/jobs/text_helpers.h"
#include "common/ui_texts.h"

namespace sonorell {
namespace {

// The tag tool's options, each preceded by one space.
std::wstring TagOptions(const JobSettings& s, ScriptValues& values) {
    std::wstring text;
    const std::pair<const wchar_t*, const std::wstring*> valued[] = {
        {L" --album ", &s.tagAlbum}, {L" --artist ", &s.tagArtist},   {L" --year ", &s.tagYear},
        {L" --genre ", &s.tagGenre}, {L" --comment ", &s.tagComment},
    };
    for (const auto& [option, value] : valued) {
        if (!value->empty()) text += option + values.QuotedArgument(*value);
    }
    if (s.tagCaps) text += L" --caps";
    if (s.tagCapsFirst) text += L" --Caps";
    return text;
}

// The tag line of one entry; its target is the file the flac line writes.
// `tool` is how the line names Tag.exe.
std::wstring TagLine(const std::wstring& tool, const JobSettings& s, const std::wstring& tagOptions,
                     const std::wstring& targetFolder, const FileListEntry& entry, const std::wstring& extension,
                     ScriptValues& values) {
    const std::wstring target = values.Quoted(targetFolder + FileNamePart(entry.name, NameForm::BaseName) + extension);
    if (s.tagAuto) return tool + L" --auto" + tagOptions + L" " + target;
    return tool + L" --auto --scheme " + values.QuotedArgument(s.tagScheme) + tagOptions + L" " + target;
}

}  // namespace

JobOutcome RunEncodeJob(const std::vector<FileListEntry>& entries, JobSettings& s, const JobEnvironment& env,
                        JobServices& services) {
    JobUi& ui = services.ui;
    if (auto refusal = CheckListJobStart(entries, L"flac.exe", kNoFlacExe, env, services.files); !refusal.empty())
        return Refuse(ui, refusal);
    if (auto refusal = CheckEncodeInputs(entries, s, services.files); !refusal.empty()) return Refuse(ui, refusal);
    const OutputFolderStep output = PrepareOutputFolder(s, services);
    if (!output.refusal.empty()) return Refuse(ui, output.refusal);
    const std::wstring& outputFolder = output.folder;
    ScriptValues values(services.scripts);

    const bool singleCall = (s.replayGain && s.sameAlbum) || s.useCuesheet || s.sectorAlign;
    // Where a later step belongs to a file, the script deletes its input.
    const bool flacDeletes = !singleCall && FlacDeletesInput(s.deleteInput, s.tagFiles);
    const bool scriptDeletes = s.deleteInput && !flacDeletes;

    std::wstring options;
    if (flacDeletes) options += L"--delete-input-file ";
    if (s.ogg) options += L"--ogg ";
    if (s.verify) options += L"-V ";
    if (s.replayGain) options += L"--replay-gain ";
    if (s.sectorAlign) options += L"--sector-align ";
    if (s.useCuesheet) {
        if (entries.size() > 1) return Refuse(ui, common::Text(common::TextId::kCuesheetOneFileOnly));
        s.cuesheetFile = CleanText(s.cuesheetFile);
        if (auto refusal = CheckScriptPath(s.cuesheetFile); !refusal.empty()) return Refuse(ui, refusal);
        // flac would fail on it only after the job had started.
        if (s.cuesheetFile.empty() || !services.files.FileIsThere(s.cuesheetFile))
            return Refuse(ui, common::TextAndPath(common::TextId::kCuesheetMissing, s.cuesheetFile));
        options += L"--cuesheet=" + values.Quoted(s.cuesheetFile) + L" ";
    }
    options += L"-" + BatchBareText(s.level) + L" ";

    std::wstring tagOptions;
    if (s.tagFiles) {
        for (std::wstring* field : {&s.tagScheme, &s.tagAlbum, &s.tagArtist, &s.tagYear, &s.tagComment, &s.tagGenre}) {
            *field = CleanText(*field);
        }
        tagOptions = TagOptions(s, values);
    }

    // The name we give flac with -o; where flac names the output itself (a
    // bare input, or --output-prefix), an Ogg-FLAC file gets ".oga".
    const std::wstring extension = s.ogg ? L".ogg" : L".flac";
    const std::wstring flacChosenExtension = s.ogg ? L".oga" : L".flac";
    const std::wstring scriptPath = JobScriptPath(env);

    ScriptText script;
    if (singleCall) {
        // One folder, on a drive: a cd into it and bare names, as always.
        // Files from several folders (or a network folder, which cmd cannot
        // cd into) go to flac as full paths: bare, they would name files of
        // the last folder. With --output-prefix flac names each output after
        // its input's name alone, so outputs land as with one folder.
        const FileListEntry& last = entries.back();
        const bool oneFolder =
            !IsNetworkPath(last.folder) && std::all_of(entries.begin(), entries.end(),
                                                       [&](const FileListEntry& e) { return e.folder == last.folder; });
        // The current folder is the music's here: every tool goes by its
        // full path, so that none of that name there or on the user's
        // search path runs in its place.
        script.Lines(ScriptStart(env.version));
        script.Line(Win2DosLine(env, JobScriptPathBeforeConversion(env), values));
        if (oneFolder) {
            script.Line(BatchBareText(last.Drive()));
            script.Line(L"cd " + values.Quoted(last.folder));
        }
        std::wstring line = Tool(env, L"flac.exe", values) + L" ";
        if (!outputFolder.empty()) line += L"--output-prefix=" + values.Quoted(outputFolder + L"/") + L" ";
        line += options;
        if (oneFolder) line += EndOfOptionsFor(entries);
        OneCallLine limit(values);
        limit.Start(line);
        for (const FileListEntry& e : entries) {
            if (!IsWavName(e.name))
                return Refuse(ui, common::TextAndPath(common::TextId::kOnlyWavEncoded, e.FullPath()));
            limit.AddFile(values.Quoted(oneFolder ? e.name : e.FullPath()) + L" ");
        }
        if (!limit.Fits()) return Refuse(ui, limit.TooLongMessage());
        std::vector<EncodeFile> files;
        const std::wstring tagTool = s.tagFiles ? Tool(env, L"Tag.exe", values) : std::wstring();
        for (const FileListEntry& e : entries) {
            const std::wstring folder = outputFolder.empty() ? e.folder : outputFolder;
            // Quoted only where a line names it: an unused variable would
            // still make the script check its job id.
            EncodeFile file{scriptDeletes ? values.Quoted(e.FullPath()) : std::wstring(),
                            values.Quoted(folder + FileNamePart(e.name, NameForm::BaseName) + flacChosenExtension),
                            {}};
            if (s.tagFiles) file.tagLine = TagLine(tagTool, s, tagOptions, folder, e, flacChosenExtension, values);
            if (!env.marksFolder.empty()) {
                file.doneMark = MarkLine(env.marksFolder, files.size() + 1, true, values);
                file.failedMark = MarkLine(env.marksFolder, files.size() + 1, false, values);
            }
            files.push_back(file);
        }
        const std::wstring failure =
            s.replayGain && s.sameAlbum
                ? ScriptWords({common::TextId::kOneCallFailed, common::TextId::kAlbumGainNotWritten}, services.scripts)
                : ScriptWords({common::TextId::kOneCallFailed}, services.scripts);
        AddOneCallEncode(script, limit.Text(), files, scriptDeletes, failure);
    } else {
        script.Lines(ScriptHead(env, values));
        script.Line(JobScriptWin2DosLine(env, values));
        FileBlocks blocks = PerFileBlocks(s.jobs, entries.size(), env, services.files, values);
        for (const FileListEntry& e : entries) {
            if (IsFlacName(e.name))
                return Refuse(ui, common::TextAndPath(common::TextId::kFlacNotEncoded, e.FullPath()));
            if (IsOggName(e.name)) return Refuse(ui, common::TextAndPath(common::TextId::kOggNotEncoded, e.FullPath()));
            blocks.Begin(e.FullPath(), values);
            const std::wstring base = FileNamePart(e.name, NameForm::BaseName);
            // One statement per piece: variables are numbered in line order.
            EncodeFile file;
            std::wstring flacLine;
            if (outputFolder.empty()) {
                file.output = values.Quoted(e.folder + base + flacChosenExtension);
                flacLine = L"flac " + options + values.Quoted(e.FullPath());
            } else {
                file.output = values.Quoted(outputFolder + base + extension);
                flacLine = L"flac -o " + file.output + L" " + options + values.Quoted(e.FullPath());
            }
            file.input = values.Quoted(e.FullPath());
            if (s.tagFiles) {
                file.tagLine = outputFolder.empty()
                                   ? TagLine(L"Tag.exe", s, tagOptions, e.folder, e, flacChosenExtension, values)
                                   : TagLine(L"Tag.exe", s, tagOptions, outputFolder, e, extension, values);
            }
            AddEncodeBlock(blocks, flacLine, file, scriptDeletes);
            MarkEnd(blocks, env, static_cast<std::size_t>(&e - entries.data()) + 1, values);
        }
        blocks.WriteTo(script, s.jobs, ClosingPause(env));
        return RunScript(script.str(), scriptPath, ShowState::Normal, services, &values);
    }
    script.Raw(ClosingPause(env));

    return RunScript(script.str(), scriptPath, ShowState::Normal, services, &values);
}

}  // namespace sonorell
