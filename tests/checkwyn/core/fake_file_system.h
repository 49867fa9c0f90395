// A file system whose folders and listing order a test sets, so that what
// collection finds, and in which order, is exact.
#pragma once

#include "checkwyn/core/file_system.h"

#include <map>
#include <string>
#include <vector>

class CFakeFileSystem : public IFileSystem {
public:
    // Entries of each folder in listing order; a name ending in "\" is a folder.
    std::map<std::string, std::vector<std::string>> folders;
    std::vector<std::string>* listed = nullptr;

    PathKind KindOf(const std::string& path) const override
    {
        if (folders.count(Trim(path)))
            return PathKind::Folder;
        for (const auto& [folder, names] : folders)
            for (const std::string& name : names)
                if (folder + "\\" + name == path)
                    return PathKind::File;
        return PathKind::Missing;
    }
    void ForEachEntry(const std::string& folder,
                      const std::function<void(const std::string&, bool)>& onEntry) const override
    {
        auto it = folders.find(Trim(folder));
        if (it == folders.end())
            return;
        onEntry(".", true);
        onEntry("..", true);
        for (const std::string& name : it->second) {
            const bool isFolder = name.back() == '\\';
            onEntry(isFolder ? name.substr(0, name.size() - 1) : name, isFolder);
        }
    }
    char Separator() const override { return '\\'; }
    bool IsSeparator(char c) const override { return c == '\\'; }

private:
    static std::string Trim(const std::string& path)
    {
        return !path.empty() && path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
    }
};
