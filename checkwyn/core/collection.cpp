#include "checkwyn/core/collection.h"

#include "checkwyn/core/path_identity.h"
#include "common/text_convert.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <set>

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

namespace {

struct CScan {
    const IFileSystem& fs;
    const PathSink& sink;
    ScanNotes& notes;
    std::set<std::string> visited; // the keys of the folders searched
    std::deque<std::string> links; // links to folders, followed after the real ones

    void Folder(const std::string& folder)
    {
        // A folder reached a second way (through a link, or a link's folder
        // that holds the named one) is searched once.
        const std::string key = fs.FolderKey(folder);
        if (!key.empty() && !visited.insert(key).second) {
            notes.notFollowed.push_back(folder);
            return;
        }
        const std::string prefix = fs.IsSeparator(folder.back()) ? folder : folder + fs.Separator();
        std::size_t nEntries = 0;
        const bool bRead =
            fs.ForEachEntry(folder, [&](const std::string& name, IFileSystem::EntryKind kind, const FileStamp& stamp) {
                if (name == "." || name == "..")
                    return;
                ++nEntries;
                const std::string full = prefix + name;
                if (kind == IFileSystem::EntryKind::File) {
                    if (IsFlacFile(full))
                        sink(full, stamp);
                } else if (!name.empty() && name[0] != '.') {
                    if (kind == IFileSystem::EntryKind::Folder)
                        Folder(full);
                    else
                        links.push_back(full);
                }
            });
        if (!bRead)
            notes.unreadable.push_back(folder);
        else if (nEntries == 0)
            notes.emptyFolders.push_back(folder);
    }

    void Links()
    {
        while (!links.empty()) {
            const std::string link = links.front();
            links.pop_front();
            Folder(link);
        }
    }
};

} // namespace

bool EntryNameLess(const std::string& a, const std::string& b)
{
    const auto units = [](const std::string& name) {
        std::u32string key = common::Utf8ToUtf32(name);
        for (char32_t& c : key) {
            if (c >= 'a' && c <= 'z')
                c = c - 'a' + 'A';
            else if (c >= 0x10000)
                c = 0xD800 + ((c - 0x10000) >> 10); // a pair of UTF-16 units sorts by its first
        }
        return key;
    };
    const std::u32string x = units(a), y = units(b);
    return x < y || (x == y && a < b);
}

void ScanFolder(const IFileSystem& fs, const std::string& folder, const PathSink& sink, ScanNotes* pNotes)
{
    if (folder.empty())
        return;
    ScanNotes ignored;
    CScan scan{fs, sink, pNotes ? *pNotes : ignored, {}, {}};
    scan.Folder(folder);
    scan.Links();
    // The named folder itself is said otherwise (no FLAC file in it).
    std::vector<std::string>& empty = scan.notes.emptyFolders;
    empty.erase(std::remove(empty.begin(), empty.end(), folder), empty.end());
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
    ScanNotes notes;
    ScanFolder(
        fs, path,
        [&](const std::string& found, const FileStamp& stamp) {
            ++nFound;
            sink(found, stamp);
        },
        &notes);
    scope.unreadable.insert(scope.unreadable.end(), notes.unreadable.begin(), notes.unreadable.end());
    scope.notFollowed.insert(scope.notFollowed.end(), notes.notFollowed.begin(), notes.notFollowed.end());
    scope.hollow.insert(scope.hollow.end(), notes.emptyFolders.begin(), notes.emptyFolders.end());
    // A folder that could not be opened at all is no searched folder.
    if (!notes.unreadable.empty() && notes.unreadable.front() == path)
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
