// File collection: which FLAC files a run is to check, from a folder, the
// command line or a drop.
#pragma once

#include "checkwyn/core/file_system.h"

#include <functional>
#include <string>
#include <vector>

using PathSink = std::function<void(const std::string& path)>;

// The extension test: the text after the last "." of the whole path is
// "flac" or "fla", capitals or not.
bool IsFlacFile(const std::string& path);
// "oga" or "ogg": Ogg-FLAC is checked when such a file is named itself
// (folders hold Ogg Vorbis too, which is no FLAC).
bool IsOggFile(const std::string& path);

// Appends every FLAC file under the folder, depth-first, in the order the
// file system gives; folders whose names begin with "." are skipped.
void ScanFolder(const IFileSystem& fs, const std::string& folder, const PathSink& sink);

// One dropped or command-line path: a folder (or anything that is not an
// existing file) is searched, a file is taken when it is a FLAC or Ogg file.
void CollectPath(const IFileSystem& fs, const std::string& path, const PathSink& sink);

// Why a named path gives nothing to check: "not found: PATH" when it does
// not exist, "not a FLAC file: PATH" for a file of another kind; empty for
// a FLAC file or a folder. Both programs say it for a name given on their
// command line (a drop passes such names over quietly).
std::string NothingToCheckText(const IFileSystem& fs, const std::string& path);
