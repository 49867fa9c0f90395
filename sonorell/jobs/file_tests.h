// File and folder existence tests and the listing of one folder's files.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"

namespace sonorell {

// File form: true when the path names a plain file.
bool FileExists(FileSystem& fs, const std::wstring& path);

// Folder form: true when the folder lists at least one entry, which every
// folder but an empty drive root does.
bool FolderExists(FileSystem& fs, const std::wstring& folder);

// The names of the plain files in `folder` that match the ";"-separated
// patterns, pattern by pattern, each group in the system's order. Folders,
// "." and "..", and entries named "recycled" (any capitals) are skipped;
// sub-folders are not entered.
std::vector<std::wstring> ListFolderFiles(FileSystem& fs, const std::wstring& folder, const std::wstring& patterns);

}  // namespace sonorell
