// The encode job: checks the list and the options, writes go.bat in the
// program folder and starts it.
#pragma once

#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"

namespace sonorell {

// Cleans `settings`' output folder, cue sheet and tag texts in place (the
// window shows them back), whatever the outcome.
JobOutcome RunEncodeJob(const std::vector<FileListEntry>& entries, JobSettings& settings, const JobEnvironment& env,
                        JobServices& services);

}  // namespace sonorell
