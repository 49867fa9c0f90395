// The three ways a run gets its files: the Start button's folder, the
// command line and a drop. They run on the window thread.
#pragma once

#include "checkwyn/core/collection.h"
#include "checkwyn/run/verify_run.h"

#include <string>
#include <vector>

// Start button while idle: an empty folder text does nothing (false);
// otherwise the list is refilled from the folder and a run starts even when
// nothing was found.
bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run);

// The paths named on a command line (both programs'), each once: each one
// that is missing or is another kind of file is said in `complaints` ("not
// found: PATH", "not a FLAC file: PATH") and passed over; the FLAC files of
// the others fill the list, the scope goes with it. Starts no run; returns
// whether one has something to do: files to check, or a folder named (one
// without FLAC files is said by the run, and the ledger's files under it
// are looked for).
bool CollectCommandLine(const IFileSystem& fs, const std::vector<std::string>& paths, CVerifyRun& run,
                        std::vector<std::string>& complaints);

// Dropped names: while idle the list is refilled and a run starts when
// something was found; during a run they join the running list.
bool CollectDrop(const IFileSystem& fs, const std::vector<std::string>& names, CVerifyRun& run);
