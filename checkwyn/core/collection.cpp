#include "checkwyn/core/collection.h"

#include <algorithm>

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

} // namespace

bool IsFlacFile(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    // UTF-8 lead and trail bytes are never ASCII, so folding ASCII only
    // keeps multi-byte characters whole.
    const std::string ext = path.substr(dot + 1);
    return EqualsNoCase(ext, "flac") || EqualsNoCase(ext, "fla");
}

bool IsOggFile(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string ext = path.substr(dot + 1);
    return EqualsNoCase(ext, "oga") || EqualsNoCase(ext, "ogg");
}

void ScanFolder(const IFileSystem& fs, const std::string& folder, const PathSink& sink)
{
    if (folder.empty())
        return;
    const std::string prefix = fs.IsSeparator(folder.back()) ? folder : folder + fs.Separator();
    fs.ForEachEntry(folder, [&](const std::string& name, bool isFolder) {
        const std::string full = prefix + name;
        if (isFolder) {
            if (name.empty() || name[0] != '.')
                ScanFolder(fs, full, sink);
        } else if (IsFlacFile(full)) {
            sink(full);
        }
    });
}

void CollectPath(const IFileSystem& fs, const std::string& path, const PathSink& sink)
{
    // A path that does not exist is searched like a folder and adds nothing.
    if (fs.KindOf(path) != IFileSystem::PathKind::File)
        ScanFolder(fs, path, sink);
    else if (IsFlacFile(path) || IsOggFile(path))
        sink(path);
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
