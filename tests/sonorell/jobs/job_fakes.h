// In-memory stand-ins for the jobs' seams, for the portable core's tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"

namespace sonorell::testing {

class FakeFileSystem : public FileSystem {
public:
    std::set<std::wstring> plainFiles;
    std::set<std::wstring> directories;
    // Search pattern -> what the system would report.
    std::map<std::wstring, std::vector<FoundEntry>> searches;
    std::vector<std::wstring> createdFolders;
    // Folders whose creation fails (a drive that does not exist, a file in
    // the way); and ones whose creation reports success but leaves no
    // folder behind.
    std::set<std::wstring> uncreatable;
    std::set<std::wstring> createdButMissing;

    bool IsPlainFile(const std::wstring& path) override { return plainFiles.count(path) > 0; }
    bool IsDirectory(const std::wstring& path) override { return directories.count(path) > 0; }
    std::vector<FoundEntry> Find(const std::wstring& pattern) override {
        auto it = searches.find(pattern);
        return it == searches.end() ? std::vector<FoundEntry>{} : it->second;
    }
    bool MakeSureDirectoryPathExists(const std::wstring& path) override {
        createdFolders.push_back(path);
        if (uncreatable.count(path)) return false;
        if (!createdButMissing.count(path)) directories.insert(path);
        return true;
    }
};

class FakeScriptHost : public ScriptHost {
public:
    struct Written {
        std::wstring text, path;
        bool append;
    };
    std::vector<Written> written;
    std::vector<std::pair<std::wstring, ShowState>> started;
    std::set<std::wstring> running;
    bool failWrite = false;
    bool failStart = false;
    // Characters the script's code page lacks.
    std::wstring missingFromCodePage;

    bool CarriesExactly(const std::wstring& text) override {
        return text.find_first_of(missingFromCodePage) == std::wstring::npos;
    }

    bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool append) override {
        if (failWrite) return false;
        written.push_back({text, path, append});
        return true;
    }
    bool StartScript(const std::wstring& path, ShowState show) override {
        if (failStart) return false;
        started.emplace_back(path, show);
        return true;
    }
    bool IsScriptRunning(const std::wstring& path) override { return running.count(path) > 0; }
};

class FakeJobUi : public JobUi {
public:
    std::vector<std::wstring> messages;
    int focusCount = 0;
    std::vector<SaveFileRequest> saveRequests;
    ChosenFiles saveAnswer;  // what the user picks in the save dialog
    ChosenFiles AskSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return saveAnswer;
    }
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    void FocusFileList() override { ++focusCount; }
};

// Everything a job needs, wired together.
struct FakeServices {
    FakeFileSystem files;
    FakeScriptHost scripts;
    FakeJobUi ui;
    JobServices services{files, scripts, ui};
};

// Version records as Wine reports them for each Windows version name.
inline VersionRecord Version(std::uint32_t platform, std::uint32_t major, std::uint32_t minor) {
    return VersionRecord{true, platform, major, minor};
}
inline const VersionRecord kWin95 = Version(1, 4, 0);
inline const VersionRecord kWin98 = Version(1, 4, 10);
inline const VersionRecord kWinME = Version(1, 4, 90);
inline const VersionRecord kNT4 = Version(2, 4, 0);
inline const VersionRecord kWin2000 = Version(2, 5, 0);
inline const VersionRecord kWinXP = Version(2, 5, 1);
inline const VersionRecord kWinXP64 = Version(2, 5, 2);
inline const VersionRecord kVista = Version(2, 6, 0);
inline const VersionRecord kWin7 = Version(2, 6, 1);
inline const VersionRecord kWin8 = Version(2, 6, 2);
inline const VersionRecord kWin81 = Version(2, 6, 3);
inline const VersionRecord kWin10 = Version(2, 10, 0);

// Splits a script into its lines (CR LF separated), for readable asserts.
inline std::vector<std::wstring> ScriptLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        auto pos = text.find(L"\r\n", start);
        if (pos == std::wstring::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
}

}  // namespace sonorell::testing
