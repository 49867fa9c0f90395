#include "checkwyn/core/collection.h"

#include "checkwyn/core/path_identity.h"

#include <algorithm>
#include <initializer_list>

namespace {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (AsciiLower(a[i]) != b[i])
            return false;
    return i == a.size() && !b[i];
}

// Whether the text after the last "." of the path is one of the
// extensions (given in small letters), capitals or not.
bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    // UTF-8 lead and trail bytes are never ASCII, so folding ASCII only
    // keeps multi-byte characters whole.
    const std::string ext = path.substr(dot + 1);
    for (const char* extension : extensions)
        if (EqualsNoCase(ext, extension))
            return true;
    return false;
}

} // namespace

bool IsFlacFile(const std::string& path)
{
    return HasExtension(path, {"flac", "fla"});
}

bool IsOggFile(const std::string& path)
{
    return HasExtension(path, {"oga", "ogg"});
}

void ScanFolder(const IFileSystem& fs, const std::string& folder, const PathSink& sink,
                std::vector<std::string>* pUnreadable)
{
    if (folder.empty())
        return;
    const std::string prefix = fs.IsSeparator(folder.back()) ? folder : folder + fs.Separator();
    const bool bRead = fs.ForEachEntry(folder, [&](const std::string& name, bool isFolder, const FileStamp& stamp) {
        const std::string full = prefix + name;
        if (isFolder) {
            if (name.empty() || name[0] != '.')
                ScanFolder(fs, full, sink, pUnreadable);
        } else if (IsFlacFile(full)) {
            sink(full, stamp);
        }
    });
    if (!bRead && pUnreadable)
        pUnreadable->push_back(folder);
}

std::vector<std::string> DistinctNames(const std::vector<std::string>& names,
                                       const std::function<std::string(const std::string&)>& identityOf)
{
    std::vector<std::string> identities;
    for (const std::string& name : names)
        identities.push_back(identityOf(name));
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool bCovered = false;
        for (std::size_t j = 0; j < names.size() && !bCovered; ++j) {
            if (i == j)
                continue;
            // The same path: the first one stays. Inside another: the outer
            // one stays, unless its search would pass it over (an Ogg-FLAC
            // file is checked only where it is named).
            if (identities[i] == identities[j])
                bCovered = j < i;
            else
                bCovered =
                    IsSameOrInside(identities[i], identities[j]) && !(IsOggFile(names[i]) && !IsFlacFile(names[i]));
        }
        if (!bCovered)
            kept.push_back(names[i]);
    }
    return kept;
}

void CollectNamed(const IFileSystem& fs, const std::string& path, const PathSink& sink, CollectionScope& scope)
{
    switch (fs.KindOf(path)) {
    case IFileSystem::PathKind::File:
        if (IsFlacFile(path) || IsOggFile(path))
            sink(path, FileStamp());
        return;
    case IFileSystem::PathKind::Missing:
        scope.unreadable.push_back(path);
        return;
    case IFileSystem::PathKind::Folder:
    default:
        break;
    }
    std::size_t nFound = 0;
    const std::size_t nUnreadable = scope.unreadable.size();
    ScanFolder(
        fs, path,
        [&](const std::string& found, const FileStamp& stamp) {
            ++nFound;
            sink(found, stamp);
        },
        &scope.unreadable);
    // A folder that could not be opened at all is no searched folder.
    if (scope.unreadable.size() > nUnreadable && scope.unreadable[nUnreadable] == path)
        return;
    scope.folders.push_back(path);
    if (nFound == 0)
        scope.emptyFolders.push_back(path);
}

void CollectPath(const IFileSystem& fs, const std::string& path, const PathSink& sink)
{
    // A path that does not exist is searched like a folder and adds nothing.
    if (fs.KindOf(path) != IFileSystem::PathKind::File)
        ScanFolder(fs, path, sink);
    else if (IsFlacFile(path) || IsOggFile(path))
        sink(path, FileStamp());
}

std::string NothingToCheckText(const IFileSystem& fs, const std::string& path)
{
    switch (fs.KindOf(path)) {
    case IFileSystem::PathKind::Missing:
        return "not found: " + path;
    case IFileSystem::PathKind::File:
        return IsFlacFile(path) || IsOggFile(path) ? std::string() : "not a FLAC file: " + path;
    case IFileSystem::PathKind::Folder:
    default:
        return std::string();
    }
}
