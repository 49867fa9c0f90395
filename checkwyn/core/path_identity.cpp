/*
 * Puts Windows and POSIX paths into one lexical form and tests containment between the identities
 * that result. The normalisers split off the root themselves (a drive, a \\server\share pair, or
 * '/') and pass the rest to JoinPathNames with the separator and the slash test to use. The folder
 * helpers read which separator applies from the identity's first character.
 */
#include "checkwyn/core/path_identity.h"

#include "checkwyn/core/long_path.h"

#include <vector>

namespace {

bool IsSlash(char c)
{
    return c == '\\' || c == '/';
}

bool IsPosixSlash(char c)
{
    return c == '/';
}

// POSIX identities begin with "/", Windows ones never do.
char SeparatorOf(const std::string& identity)
{
    return !identity.empty() && identity[0] == '/' ? '/' : '\\';
}

} // namespace

std::string NormalWindowsPath(const std::string& fullPath)
{
    std::string path = fullPath;
    if (path.size() >= 4 && IsSlash(path[0]) && IsSlash(path[1]) && (path[2] == '?' || path[2] == '.') &&
        IsSlash(path[3])) {
        // Both the '\\?\' and '\\.\' prefixes are dropped, with either kind of slash.
        path.erase(0, 4);
        // "\\?\UNC\server\share" is "\\server\share".
        if (path.size() >= 4 && (path.compare(0, 3, "UNC") == 0 || path.compare(0, 3, "unc") == 0) && IsSlash(path[3]))
            path = "\\\\" + path.substr(4);
    }
    // A drive path: 'c:/a//b' becomes the root 'c:\' joined with '/a//b'.
    if (path.size() >= 2 && path[1] == ':')
        return JoinPathNames(path.substr(0, 2) + "\\", path.substr(2), '\\', IsSlash);
    if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) {
        // \\server\share stays the root; ".." never climbs above it.
        const std::size_t server = path.find_first_of("\\/", 2);
        if (server == std::string::npos)
            return "\\\\" + path.substr(2);
        const std::size_t share = path.find_first_of("\\/", server + 1);
        const std::string root =
            "\\\\" + path.substr(2, server - 2) + "\\" +
            path.substr(server + 1, share == std::string::npos ? std::string::npos : share - server - 1);
        if (share == std::string::npos)
            return root;
        const std::string rest = JoinPathNames(std::string(), path.substr(share + 1), '\\', IsSlash);
        return rest.empty() ? root : root + "\\" + rest;
    }
    return JoinPathNames(std::string(), path, '\\', IsSlash);
}

std::string NormalPosixPath(const std::string& fullPath)
{
    if (fullPath.empty() || fullPath[0] != '/')
        return JoinPathNames(std::string(), fullPath, '/', IsPosixSlash);
    return JoinPathNames("/", fullPath.substr(1), '/', IsPosixSlash);
}

std::string FolderPrefix(const std::string& outer)
{
    const char separator = SeparatorOf(outer);
    return !outer.empty() && outer.back() == separator ? outer : outer + separator;
}

std::string FolderEnd(const std::string& outer)
{
    // The separator's successor: every identity beginning with the prefix
    // sorts below this, byte-wise.
    std::string end = FolderPrefix(outer);
    // For 'C:\Music' the prefix is 'C:\Music\' and the end is 'C:\Music]', since ']' follows '\'
    // in ASCII; for '/' the end is '0'.
    end.back() = char(end.back() + 1);
    return end;
}

bool IsSameOrInside(const std::string& inner, const std::string& outer)
{
    if (inner == outer)
        return true;
    const std::string prefix = FolderPrefix(outer);
    // The size test leaves out the prefix itself, and the prefix's trailing separator keeps
    // 'C:\Musicals' out of 'C:\Music'.
    return inner.size() > prefix.size() && inner.compare(0, prefix.size(), prefix) == 0;
}
