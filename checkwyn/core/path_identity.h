// One identity per file, whatever the spelling of its path: the key under
// which the ledger knows a file, and by which a run tells that two named
// paths are the same or one lies inside the other.
#pragma once

#include <string>

// The identity of a full or relative UTF-8 path. On Windows: the full
// path with backslashes, without "\\?\" (and "\\?\UNC\" as "\\"), "." and
// ".." resolved, a mapped drive as its network share where Windows can
// tell, in capitals. Elsewhere: the full path with "." and ".." resolved
// and single slashes; names keep their case, as the file system does.
std::string PathIdentity(const std::string& path);

// The lexical part of a Windows identity, for a full path: "\\?\"
// removed, slashes and repeated separators made one backslash, "." and
// ".." resolved, no trailing separator but the root's own. Case is kept.
std::string NormalWindowsPath(const std::string& fullPath);
// The same for a POSIX path.
std::string NormalPosixPath(const std::string& fullPath);

// Whether the file or folder with identity `inner` is `outer` itself or
// lies inside the folder with identity `outer`.
bool IsSameOrInside(const std::string& inner, const std::string& outer);

// The first identity after every identity inside the folder `outer`, for
// range scans: identities i with IsSameOrInside(i, outer) and i != outer
// are those with FolderPrefix(outer) <= i < FolderEnd(outer).
std::string FolderPrefix(const std::string& outer);
std::string FolderEnd(const std::string& outer);
