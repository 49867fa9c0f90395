// File collection: which FLAC files a run is to check, from a folder, the
// command line or a drop.
#pragma once

#include "checkwyn/core/file_system.h"

#include <functional>
#include <string>
#include <vector>

// A file found, with its stamp where its folder's listing gave one (size
// -1 otherwise).
using PathSink = std::function<void(const std::string& path, const FileStamp& stamp)>;

// The extension test: the text after the last "." of the whole path is
// "flac" or "fla", capitals or not.
bool IsFlacFile(const std::string& path);
// "oga" or "ogg": Ogg-FLAC is checked when such a file is named itself
// (folders hold Ogg Vorbis too, which is no FLAC).
bool IsOggFile(const std::string& path);

// What a search noted besides the files it found.
struct ScanNotes {
    std::vector<std::string> unreadable;   // folders that could not be searched (the named one included)
    std::vector<std::string> notFollowed;  // links to folders already searched under another path (or a loop)
    std::vector<std::string> emptyFolders; // sub-folders with no entry at all (a mount point, say)
};

// Appends every FLAC file under the folder, depth-first, in listing order
// (ForEachEntry); folders whose names begin with "." are skipped. Links to
// folders (junctions, folder symbolic links) are followed after the real
// folders of the search, each folder once: a link to a folder already
// searched (a loop, or a second way into one) is not, and is noted, so
// that no file is listed twice.
void ScanFolder(const IFileSystem& fs, const std::string& folder, const PathSink& sink, ScanNotes* pNotes = nullptr);

// What a run was asked to check beyond its files: the folders named (what
// the ledger knows under them and is no longer there is missing), those
// that could not be searched (nothing under them is taken as missing, and
// the run says so) and named folders without a FLAC file.
struct CollectionScope {
    std::vector<std::string> folders;      // named folders that were searched
    std::vector<std::string> unreadable;   // not found, or not searchable (sub-folders included)
    std::vector<std::string> emptyFolders; // named folders that hold no FLAC file
    std::vector<std::string> notFollowed;  // folder links not followed (see ScanNotes)
    std::vector<std::string> hollow;       // sub-folders without any entry
    void Clear() { *this = CollectionScope(); }
};

// The named paths (a command line, a drop) with each file and folder once:
// a path that names the same file as an earlier one, or lies inside a
// folder also named, is left out. identityOf gives a path's identity.
std::vector<std::string> DistinctNames(const std::vector<std::string>& names,
                                       const std::function<std::string(const std::string&)>& identityOf);

// Collects one named path as CollectPath does, and notes in `scope` what
// it was: a folder searched, one that could not be, one without FLAC files.
void CollectNamed(const IFileSystem& fs, const std::string& path, const PathSink& sink, CollectionScope& scope);

// One dropped or command-line path: a folder (or anything that is not an
// existing file) is searched, a file is taken when it is a FLAC or Ogg file.
void CollectPath(const IFileSystem& fs, const std::string& path, const PathSink& sink);

// Why a named path gives nothing to check: "not found: PATH" when it does
// not exist, "not a FLAC file: PATH" for a file of another kind; empty for
// a FLAC file or a folder. Both programs say it for a name given on their
// command line (a drop passes such names over quietly).
std::string NothingToCheckText(const IFileSystem& fs, const std::string& path);
