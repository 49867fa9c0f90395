// The marks a script leaves for the window that started it: an empty file
// "<n>.ok" or "<n>.failed" in the job's marks folder when entry n's work
// ends (JobEnvironment::marksFolder). Numbers, not names, so that a name
// in any language reaches the window unchanged: the window knows its rows.
// Making an empty file never waits for anyone; a window that has gone
// reads nothing, and the script goes on.
#pragma once

#include <cstddef>
#include <string>

#include "sonorell/jobs/file_parts.h"
#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {

// The name of entry n's mark (n from 1).
std::wstring MarkName(std::size_t n, bool ok);

// Whether `name` is the name of a mark: a number, then ".ok" or ".failed".
bool IsMarkName(const std::wstring& name);

// The script line that leaves it in `folder`.
std::wstring MarkLine(const std::wstring& folder, std::size_t n, bool ok, ScriptValues& values);

// Gives the block of entry n its marks, when the job has a marks folder.
void MarkEnd(FileBlocks& blocks, const JobEnvironment& env, std::size_t n, ScriptValues& values);

}  // namespace sonorell
