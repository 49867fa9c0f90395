// What a job knows of its surroundings, and the seams through which it
// reaches the system: file tests, folder creation, script files and
// processes, and the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sonorell/jobs/windows_version.h"

namespace sonorell {

struct JobEnvironment {
    // The folder of the program file, without a trailing backslash (a drive
    // root keeps its backslash, as in "C:\").
    std::wstring programFolder;
    VersionRecord version;
    // The system's temporary folder, ending with a backslash, or empty.
    std::wstring tempFolder;
    // The same two folders by their short (8.3) names, when their own names
    // hold letters outside ASCII and the volume keeps short names; else
    // empty. The script lines that run before win2dos has converted the
    // script use them: cmd reads those lines in the console's code page,
    // in which such letters change (an "é" of the ANSI code page 1252 is
    // a "Ú" in the console code page 850).
    std::wstring programFolderShort{};
    std::wstring tempFolderShort{};
    // When not empty, a folder (ending with a backslash) in which the
    // encode, decode and test scripts leave an empty file for each entry
    // when its work ends: "<n>.ok" or "<n>.failed", n its place in the list
    // from 1. The window counts them to follow the job (JobMarks); a script
    // whose window has gone leaves them all the same.
    std::wstring marksFolder{};
    // When not empty, the folder (ending with a backslash) of this
    // program's own scripts: go.bat, ffp.bat and help.bat are written
    // there, not in the shared program or temporary folder, so that two
    // programs' jobs (two windows, a window and sonorell-encode) never run
    // each other's script or parts. scriptFolderShort is its short name
    // where the temporary folder has one (as above).
    std::wstring scriptFolder{};
    std::wstring scriptFolderShort{};
    // False for a program that waits for its script and must not leave it
    // waiting for a key at its end (sonorell-encode).
    bool pauseAtEnd = true;

    // The first two characters of the program folder, e.g. "C:".
    std::wstring ProgramDrive() const { return programFolder.substr(0, 2); }
    // The folders as the lines before the conversion name them.
    const std::wstring& ProgramFolderBeforeConversion() const {
        return programFolderShort.empty() ? programFolder : programFolderShort;
    }
    const std::wstring& TempFolderBeforeConversion() const {
        return tempFolderShort.empty() ? tempFolder : tempFolderShort;
    }
    const std::wstring& ScriptFolderBeforeConversion() const {
        return scriptFolderShort.empty() ? scriptFolder : scriptFolderShort;
    }
};

// One entry that a folder search reported.
struct FoundEntry {
    std::wstring name;
    bool isFolder = false;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True for a plain file of that path (not a folder, not hidden, not a
    // system file).
    virtual bool IsPlainFile(const std::wstring& path) = 0;
    // True when a file of any attributes (hidden, system and read-only
    // ones too), and not a folder, has this path.
    virtual bool FileIsThere(const std::wstring& path) = 0;
    // True when the path's attributes include the directory attribute.
    virtual bool IsDirectory(const std::wstring& path) = 0;
    // The entries a search for `pattern` (a folder plus a file-name pattern)
    // reports, in the system's order.
    virtual std::vector<FoundEntry> Find(const std::wstring& pattern) = 0;
    // Creates every missing folder of a path that ends with a backslash.
    // Failures are the caller's to ignore.
    virtual bool MakeSureDirectoryPathExists(const std::wstring& path) = 0;
    // Reads up to `size` bytes at `offset` of a file into `bytes` (fewer at
    // its end); false when the file cannot be opened or read.
    virtual bool ReadFileBytes(const std::wstring& path, std::uint64_t offset, std::size_t size,
                               std::string& bytes) = 0;
    // The path in the form in which Windows compares file names: its long
    // form (a short 8.3 name gives the long one) with capitals folded, so
    // that two texts naming one file give one text. A path that does not
    // exist keeps its own form, capitals folded.
    virtual std::wstring ComparableName(const std::wstring& path) = 0;
};

// A variable that a script's environment gets when the program starts it.
struct ScriptVariable {
    std::wstring name;
    std::wstring value;
};

// The show states a script's console window starts with.
enum class ShowState { Normal = 1, Maximized = 3, Minimized = 6 };

// Is implemented by Win32ScriptHost (script_host_win32.h) and in the tests
// by FakeScriptHost (tests/sonorell/jobs/job_fakes.h).
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // True when the text reaches cmd unchanged through the script file:
    // written in the ANSI code page and converted by win2dos to the
    // console's, it must come out as the same characters. A text that
    // comes out as something else (a "?" in place of a character either
    // code page lacks, or a look-alike) would name other files.
    virtual bool CarriesExactly(const std::wstring& text) = 0;
    // Writes the text in the ANSI code page (from the start, or appended).
    virtual bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool append) = 0;
    // Starts the script as a process of its own, without waiting for it,
    // with this program's environment and the variables added (a variable
    // of the same name replaced).
    virtual bool StartScript(const std::wstring& path, ShowState show,
                             const std::vector<ScriptVariable>& variables) = 0;
    // True while a script that this program started from `path` still runs.
    virtual bool IsScriptRunning(const std::wstring& path) = 0;
};

// What a job asks the save dialog for, and what the user chose there: the
// folder (ending with a backslash) and the chosen names, none when the
// user cancelled.
struct SaveFileRequest {
    std::wstring title;
    std::wstring filter;       // display text, NUL, pattern (pairs)
    bool multiSelect = false;  // add the multiple-selection flag
    bool centreOnOwner = false;
};
struct ChosenFiles {
    std::wstring folder;
    std::vector<std::wstring> names;
};

class JobUi {
public:
    virtual ~JobUi() = default;
    // The save dialog, owned by the main window.
    virtual ChosenFiles AskSaveFile(const SaveFileRequest& request) = 0;
    // A modal message box with one OK button and the program's title.
    virtual void ShowMessage(const std::wstring& text) = 0;
    // Gives the file list the keyboard focus.
    virtual void FocusFileList() = 0;
};

struct JobServices {
    FileSystem& files;
    ScriptHost& scripts;
    JobUi& ui;
};

}  // namespace sonorell
