// The file-system queries that file collection needs. Paths are UTF-8; the
// Windows implementation converts them for the wide calls.
#pragma once

#include "checkwyn/core/file_stamp.h"
#include "checkwyn/core/path_identity.h"

#include <functional>
#include <string>

// Is implemented by CWin32FileSystem (file_system_win32.cpp), by
// CPosixFileSystem (file_system_posix.cpp) for the native builds, and in
// the tests by CFakeFileSystem (tests/checkwyn/fixtures/fake_file_system.h).
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    enum class PathKind { Missing, File, Folder };
    virtual PathKind KindOf(const std::string& path) const = 0;

    // What a folder's entry is. A link to a folder (a junction, a folder
    // symbolic link) is told apart, so that a search follows it once and
    // after the real folders (see ScanFolder); a dangling link is left out.
    enum class EntryKind { File, Folder, FolderLink };
    // Calls `onEntry(name, kind, stamp)` for each entry of the folder, in a
    // fixed order: the file system's on Windows, names sorted as Windows
    // sorts them elsewhere (SortEntryNames), "." and ".." included where the
    // system reports them; a file's stamp is the listing's where the system
    // lists it (size -1 otherwise). A folder that cannot be read gives no
    // entries and returns false.
    using EntrySink = std::function<void(const std::string& name, EntryKind kind, const FileStamp& stamp)>;
    virtual bool ForEachEntry(const std::string& folder, const EntrySink& onEntry) const = 0;

    // What a folder is, whatever path leads to it (its volume and number on
    // that volume): two links to one folder give the same. Empty when it
    // cannot be told; the search then takes the path's identity.
    virtual std::string FolderKey(const std::string& folder) const { return IdentityOf(folder); }

    // The identity of a path on this file system (path_identity.h): two
    // spellings of one file give the same.
    virtual std::string IdentityOf(const std::string& path) const { return PathIdentity(path); }

    // The separator that joins a folder and a name.
    virtual char Separator() const = 0;
    virtual bool IsSeparator(char c) const = 0;
};

// Entry names in the order an NTFS listing gives them: by their UTF-16
// code units, small ASCII letters taken as capitals. The POSIX listing
// uses it, so that a run lists a folder's files in the same order on
// both systems.
bool EntryNameLess(const std::string& a, const std::string& b);

// The file system of the platform the program runs on.
const IFileSystem& PlatformFileSystem();
