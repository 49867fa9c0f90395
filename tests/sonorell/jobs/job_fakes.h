// In-memory stand-ins for the jobs' seams, for the portable core's tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/script_blocks.h"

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

    // Listed files that have gone since they were added; every other path
    // that is not a folder counts as a file that is there.
    std::set<std::wstring> missingFiles;

    bool IsPlainFile(const std::wstring& path) override { return plainFiles.count(path) > 0; }
    bool FileIsThere(const std::wstring& path) override {
        return missingFiles.count(path) == 0 && directories.count(path) == 0;
    }
    bool IsDirectory(const std::wstring& path) override { return directories.count(path) > 0; }
    std::vector<FoundEntry> Find(const std::wstring& pattern) override {
        auto it = searches.find(pattern);
        return it == searches.end() ? std::vector<FoundEntry>{} : it->second;
    }
    // File contents by path. A ".wav" name that is not here reads as a
    // CD-format WAV header (44.1 kHz, 16 bits, stereo); other names, and
    // the paths in `unreadable`, cannot be read.
    std::map<std::wstring, std::string> contents;
    std::set<std::wstring> unreadable;
    std::vector<std::wstring> reads;  // every path read, in order
    bool ReadFileBytes(const std::wstring& path, std::uint64_t offset, std::size_t size, std::string& bytes) override;
    // Short (8.3) paths and the long paths they stand for; the longest
    // that starts a path gives its long form.
    std::map<std::wstring, std::wstring> longNames;
    std::wstring ComparableName(const std::wstring& path) override {
        std::wstring name = path;
        std::size_t longest = 0;
        for (const auto& [shortName, longName] : longNames) {
            if (shortName.size() > longest && path.compare(0, shortName.size(), shortName) == 0) {
                longest = shortName.size();
                name = longName + path.substr(shortName.size());
            }
        }
        for (wchar_t& c : name) {
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
            if (c == L'\u00e9') c = L'\u00c9';  // é É, enough for the tests
        }
        return name;
    }

    bool MakeSureDirectoryPathExists(const std::wstring& path) override {
        createdFolders.push_back(path);
        if (uncreatable.count(path)) return false;
        if (!createdButMissing.count(path)) directories.insert(path);
        return true;
    }
};

// The start of a WAV file: the RIFF header, an optional chunk before the
// format (`before`: its id and size), the format chunk, and the start of
// the data chunk. `tag` 0xFFFE writes WAVE_FORMAT_EXTENSIBLE with
// `validBits` (0: all bits) and the PCM sub-format.
inline std::string WavHeaderBytes(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint16_t tag = 1,
                                  std::uint16_t validBits = 0, const std::string& before = {},
                                  std::uint32_t beforeSize = 0) {
    auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const std::uint16_t align = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    std::string fmt = le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) + le(bits, 2);
    if (tag == 0xFFFE) {
        fmt += le(22, 2) + le(validBits ? validBits : bits, 2) + le(channels == 2 ? 3 : 4, 4) + le(1, 2) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string chunks;
    if (!before.empty()) chunks += before + le(beforeSize, 4) + std::string(beforeSize + (beforeSize & 1), 'x');
    chunks += "fmt " + le(static_cast<std::uint32_t>(fmt.size()), 4) + fmt + "data" + le(4, 4) + std::string(4, '\0');
    return "RIFF" + le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

inline bool FakeFileSystem::ReadFileBytes(const std::wstring& path, std::uint64_t offset, std::size_t size,
                                          std::string& bytes) {
    reads.push_back(path);
    bytes.clear();
    if (unreadable.count(path)) return false;
    auto it = contents.find(path);
    std::string whole;
    if (it != contents.end()) {
        whole = it->second;
    } else if (path.size() >= 4 &&
               (path.compare(path.size() - 4, 4, L".wav") == 0 || path.compare(path.size() - 4, 4, L".WAV") == 0)) {
        whole = WavHeaderBytes(44100, 2, 16);
    } else {
        return false;
    }
    if (offset < whole.size()) bytes = whole.substr(static_cast<std::size_t>(offset), size);
    return true;
}

class FakeScriptHost : public ScriptHost {
public:
    struct Written {
        std::wstring text, path;
        bool append;
    };
    std::vector<Written> written;
    std::vector<std::pair<std::wstring, ShowState>> started;
    std::vector<std::vector<ScriptVariable>> startedWith;  // the variables of each start
    std::set<std::wstring> running;
    bool failWrite = false;
    bool failStart = false;
    // Characters the script's code pages (ANSI, then the console's) do not
    // carry exactly.
    std::wstring missingFromCodePage;

    bool CarriesExactly(const std::wstring& text) override {
        return text.find_first_of(missingFromCodePage) == std::wstring::npos;
    }

    bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool append) override {
        if (failWrite) return false;
        written.push_back({text, path, append});
        return true;
    }
    bool StartScript(const std::wstring& path, ShowState show, const std::vector<ScriptVariable>& variables) override {
        if (failStart) return false;
        started.emplace_back(path, show);
        startedWith.push_back(variables);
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

// The blocks before the conversion for a folder that needs no variable.
inline std::vector<std::wstring> HeadOf(const JobEnvironment& env) {
    FakeScriptHost host;
    ScriptValues values(host);
    return ScriptHead(env, values);
}

// The lines with the tools that the one-call and fingerprint scripts name
// by their full paths in `program` (as the script writes the folder) given
// their bare names, for asserts about the rest of those lines; the tests
// of the full paths themselves read the lines as they are.
inline std::vector<std::wstring> WithBareTools(std::vector<std::wstring> lines,
                                               const std::wstring& program = L"C:\\tools") {
    const std::pair<const wchar_t*, const wchar_t*> tools[] = {
        {L"flac.exe", L"flac"}, {L"Tag.exe", L"Tag.exe"}, {L"metaflac.exe", L"metaflac"}, {L"win2dos.exe", L"win2dos"}};
    for (auto& line : lines) {
        for (const auto& [file, bare] : tools) {
            const std::wstring full = L"\"" + program + L"\\" + file + L"\"";
            for (std::size_t at = line.find(full); at != std::wstring::npos; at = line.find(full, at))
                line.replace(at, full.size(), bare);
        }
    }
    return lines;
}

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

// The lines of a script for Windows 2000 or later without its second line,
// which turns delayed expansion off (checked here; listed_files_test.cpp
// says why it is there), so that tests of the other lines count them as
// they always stood.
inline std::vector<std::wstring> BodyLines(const std::wstring& text) {
    std::vector<std::wstring> lines = ScriptLines(text);
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return lines;
    EXPECT_EQ(lines[1], L"setlocal DisableDelayedExpansion");
    lines.erase(lines.begin() + 1);
    return lines;
}

// The lines of a script without those that keep an encode's inputs safe
// (encode_finish.h): the state of each output before flac, the checks of
// the tools' exit codes and the jumps they take, the removal of a new
// partial output, the deletion of the inputs after the last step, and a
// one-call job's closing words after a failure. What remains are the lines
// that run the tools, counted as they always stood; the tests of
// encode_finish check the others.
inline std::vector<std::wstring> WithoutSafetyLines(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> kept;
    bool inUndo = false;
    for (const std::wstring& line : lines) {
        if (line == L":undo") inUndo = true;
        if (inUndo) {
            if (line == L":done") inUndo = false;
            continue;
        }
        bool safety = false;
        for (const wchar_t* start :
             {L"set SONORELL_NEW", L"if exist ", L"if errorlevel ", L"if not errorlevel ", L"if \"%SONORELL_NEW",
              L"goto next", L"goto undo", L"goto done", L":next", L":undo", L"del "}) {
            safety = safety || line.rfind(start, 0) == 0;
        }
        if (!safety) kept.push_back(line);
    }
    return kept;
}

}  // namespace sonorell::testing
