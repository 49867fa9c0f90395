// The decode, test, fingerprint and help jobs.
#pragma once

#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"

namespace sonorell {

// Decodes every FLAC and Ogg-FLAC entry to WAV through go.bat. Cleans the
// output folder in `settings` in place.
JobOutcome RunDecodeJob(const std::vector<FileListEntry>& entries, JobSettings& settings, const JobEnvironment& env,
                        JobServices& services);

// Lets flac test every FLAC and Ogg-FLAC entry through go.bat, up to
// `jobs` files at once (see file_parts.h).
JobOutcome RunTestJob(const std::vector<FileListEntry>& entries, const JobEnvironment& env, JobServices& services,
                      int jobs = 1);

// Appends every entry's MD5 signature to a text file the user chooses in
// the save dialog, through ffp.bat in the temp folder. A cancelled dialog
// abandons the job without a message.
JobOutcome RunFingerprintJob(const std::vector<FileListEntry>& entries, const JobEnvironment& env,
                             JobServices& services);

// Shows the encoder's help in a maximized console, through help.bat in the
// temp folder.
JobOutcome RunHelpJob(const JobEnvironment& env, JobServices& services);

// The save dialog the fingerprint job shows.
SaveFileRequest FingerprintListRequest();

// The list file of a save-dialog answer: folder + first name, with ".txt"
// appended unless the path already ends with exactly ".txt". Empty when
// nothing was chosen.
std::wstring FingerprintListFile(const ChosenFiles& chosen);

}  // namespace sonorell
