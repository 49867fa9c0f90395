// The three ways a run gets its files: the Start button's folder, the
// command line and a drop. They run on the window thread.
#pragma once

#include "checkwyn/engine/collection.h"
#include "checkwyn/engine/verify_run.h"

#include <string>
#include <vector>

// Start button while idle: an empty folder text does nothing (false);
// otherwise the list is refilled from the folder and a run starts even when
// nothing was found.
bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run);

// The command line when the window opens: a folder starts a run (also
// one without FLAC files, which then logs "0 files, 0 errors", as the
// Start button and the console program do), a FLAC file starts a run on
// itself. A path that is missing or names another kind of file starts
// nothing, and `complaint` says why. Returns whether a run was started.
bool CollectCommandLine(const IFileSystem& fs, const std::string& cmdLine, CVerifyRun& run, std::string& complaint);

// Dropped names: while idle the list is refilled and a run starts when
// something was found; during a run they join the running list.
bool CollectDrop(const IFileSystem& fs, const std::vector<std::string>& names, CVerifyRun& run);
