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

    // Calls `onEntry(name, isFolder, stamp)` for each entry of the folder in
    // the order the file system gives, "." and ".." included where the
    // system reports them; a file's stamp is the listing's where the system
    // lists it (size -1 otherwise). A folder that cannot be read gives no
    // entries and returns false. Links to folders are reported as neither
    // files nor folders (skipped), so that a link loop cannot make a search
    // endless.
    using EntrySink = std::function<void(const std::string& name, bool isFolder, const FileStamp& stamp)>;
    virtual bool ForEachEntry(const std::string& folder, const EntrySink& onEntry) const = 0;

    // The identity of a path on this file system (path_identity.h): two
    // spellings of one file give the same.
    virtual std::string IdentityOf(const std::string& path) const { return PathIdentity(path); }

    // The separator that joins a folder and a name.
    virtual char Separator() const = 0;
    virtual bool IsSeparator(char c) const = 0;
};

// The file system of the platform the program runs on.
const IFileSystem& PlatformFileSystem();
