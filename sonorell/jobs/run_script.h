// The common tail of every job: write the script, start it, give the file
// list the focus.
#pragma once

#include <string>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {

// Shows the message and returns the refused outcome.
JobOutcome Refuse(JobUi& ui, const std::wstring& message);

// Writes `text` to `path` (replacing what was there), starts it with the
// show state and focuses the file list. A script of the same path that this
// program started and that still runs is not overwritten (the command
// interpreter reads a batch file piece by piece and would run a mix of
// both), and a file that cannot be written or started is reported to the
// user; each of these refuses the job.
// When the lines refer to variables, the script first checks its job id
// (WithJobCheck) and starts with the variables and the id in its
// environment.
JobOutcome RunScript(const std::wstring& text, const std::wstring& path, ShowState show, JobServices& services,
                     const ScriptValues* values = nullptr);

// The messages of those refusals.
std::wstring ScriptStillRunningMessage(const std::wstring& path);
std::wstring ScriptNotWrittenMessage(const std::wstring& path);
std::wstring ScriptNotStartedMessage(const std::wstring& path);

}  // namespace sonorell
