// Steps that several jobs take in the same way.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"
#include "common/ui_texts.h"

namespace sonorell {

inline const common::LocalText kNothingToDo{common::TextId::kNothingToDo};
inline const common::LocalText kNoFlacExe{common::TextId::kNoFlacExe};

// True when the program folder holds the tool (e.g. L"flac.exe").
bool ProgramFolderHas(FileSystem& fs, const JobEnvironment& env, const std::wstring& tool);

// The refusal message for a path with "*" or "?" (the tools expand them as
// wildcards, so other files would be encoded or deleted). Entries are
// checked as their full paths. Empty when all is fine. Every other
// character reaches the tools exactly (see script_values.h).
std::wstring CheckScriptPaths(const std::vector<FileListEntry>& entries);
std::wstring CheckScriptPath(const std::wstring& path);

// The refusal message for the first entry whose file is no longer there
// (deleted or renamed since it was listed): its line would fail, or, in a
// one-call job, shift flac's work onto a namesake. Empty when all are there.
std::wstring CheckListedFilesExist(const std::vector<FileListEntry>& entries, FileSystem& files);
std::wstring ListedFileMissingMessage(const std::wstring& path);

// The message of that refusal; it names the path.
std::wstring WildcardInNameMessage(const std::wstring& path);

// The opening of every job over the list, in this order: an empty list,
// `tool` (e.g. L"flac.exe") missing from the program folder (refused with
// `noTool`), names with wildcards, files no longer there. The first
// refusal, or empty when the job may go on.
std::wstring CheckListJobStart(const std::vector<FileListEntry>& entries, const std::wstring& tool,
                               const std::wstring& noTool, const JobEnvironment& env, FileSystem& files);

// The output folder step of the encode and decode jobs: a text other than
// empty and the placeholder is cleaned, given a trailing backslash, written
// back, checked as CheckScriptPath does, and created. `folder` is the job's
// output folder, empty when the outputs go beside their inputs; `refusal`
// is the message when the folder text cannot go into a script, or when the
// folder could not be created or is not a folder (an existing file of that
// name, a drive that does not exist), for then every flac line would fail.
struct OutputFolderStep {
    std::wstring folder;
    std::wstring refusal;
};
OutputFolderStep PrepareOutputFolder(JobSettings& settings, JobServices& services);

// The message of a refusal for an output folder that cannot be used.
std::wstring OutputFolderUnusableMessage(const std::wstring& folder);

// A bare file name that begins with "-" would be taken for an option by
// flac and metaflac; "-- " before the names ends their options. Empty when
// no name needs it, so ordinary lines stay as they are.
std::wstring EndOfOptionsFor(const std::vector<FileListEntry>& entries);

// What the jobs take for a WAV, a FLAC and an Ogg file, by the name alone,
// compared exactly (so "a.Wav" is none of them):
// a WAV name ends ".wav" or ".WAV";
bool IsWavName(const std::wstring& name);

// a FLAC name ends "flac" or "FLAC" (the dot is not asked for);
bool IsFlacName(const std::wstring& name);

// True when the name's last four characters mark an Ogg file: ".ogg" or
// ".oga" (the name flac 1.4 gives Ogg-FLAC files it names itself), all small
// or all capitals, compared exactly.
bool IsOggName(const std::wstring& name);

// True when the name's last four characters mark a FLAC or Ogg file
// ("flac", "FLAC", or an Ogg name as above).
bool IsFlacOrOggName(const std::wstring& name);

}  // namespace sonorell
