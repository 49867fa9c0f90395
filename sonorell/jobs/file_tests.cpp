/*
 * Builds the file and folder tests and the folder listing on the FileSystem seam; ListFolderFiles
 * checks the folder with FolderExists, then runs one search per pattern.
 */
#include "sonorell/jobs/file_tests.h"

#include <cwctype>

#include "sonorell/jobs/text_helpers.h"

namespace sonorell {
namespace {

// Compares letter by letter through towlower; used only to skip entries named "recycled".
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

}  // namespace

bool FileExists(FileSystem& fs, const std::wstring& path) {
    if (path.empty()) return false;
    return fs.IsPlainFile(path);
}

bool FolderExists(FileSystem& fs, const std::wstring& folder) {
    if (folder.empty()) return false;
    // Searches for every name: any entry, even ".", proves the folder.
    return !fs.Find(AddBackslash(folder) + L"*").empty();
}

std::vector<std::wstring> ListFolderFiles(FileSystem& fs, const std::wstring& folder, const std::wstring& patterns) {
    std::vector<std::wstring> names;
    const std::wstring dir = AddBackslash(folder);
    if (!FolderExists(fs, dir)) return names;

    std::size_t start = 0;
    // The "<=" lets the last pattern, after the final ";", be read. Empty patterns from ";;" or a
    // trailing ";" are skipped, so "*.wav;;*.flac" gives two searches.
    while (start <= patterns.size()) {
        auto end = patterns.find(L';', start);
        if (end == std::wstring::npos) end = patterns.size();
        const std::wstring pattern = patterns.substr(start, end - start);
        start = end + 1;
        if (pattern.empty()) continue;
        for (const FoundEntry& e : fs.Find(dir + pattern)) {
            if (e.isFolder || e.name == L"." || e.name == L".." || EqualsIgnoringCase(e.name, L"recycled")) continue;
            // Names are kept exactly as the system gives them: a name with
            // leading spaces is a different file from one without.
            names.push_back(e.name);
        }
    }
    return names;
}

}  // namespace sonorell
