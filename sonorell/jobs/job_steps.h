// Steps that several jobs take in the same way.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"

namespace sonorell {

inline const std::wstring kNothingToDo = L"   无动作!";
inline const std::wstring kNoFlacExe = L"找不到flac.exe !";

// True when the program folder holds the tool (e.g. L"flac.exe").
bool ProgramFolderHas(FileSystem& fs, const JobEnvironment& env, const std::wstring& tool);

// The output folder step of the encode and decode jobs: a text other than
// empty and the placeholder is cleaned, given a trailing backslash, written
// back and created (failures ignored). Returns the job's output folder,
// empty when the outputs go beside their inputs.
std::wstring PrepareOutputFolder(JobSettings& settings, FileSystem& fs);

// A quoted piece of a script line, safe from the command interpreter.
std::wstring Quoted(const std::wstring& text);

// A bare file name that begins with "-" would be taken for an option by
// flac and metaflac; "-- " before the names ends their options. Empty when
// no name needs it, so ordinary lines stay as they are.
std::wstring EndOfOptionsFor(const std::vector<FileListEntry>& entries);

// True when the name's last four characters mark a FLAC or Ogg file
// ("flac", "FLAC", ".ogg", ".OGG", compared exactly).
bool IsFlacOrOggName(const std::wstring& name);

}  // namespace sonorell
