// The records every job of Sonorell reads: the file list's rows, the
// options as they stand when a job starts, and what became of the job.
#pragma once

#include <string>
#include <vector>

namespace sonorell {

// One row of the file list, in list order.
struct FileListEntry {
    std::wstring name;    // file name with extension, no folder
    std::wstring folder;  // its folder, always ending with a backslash

    std::wstring FullPath() const { return folder + name; }
    // The first two characters of the folder, e.g. "C:" (or "\\" for a
    // network path).
    std::wstring Drive() const { return folder.substr(0, 2); }
};

// What the main window's text box shows when no output folder is chosen.
inline const std::wstring kSameAsInputFolder = L"<< same as input directory >>";

struct JobSettings {
    std::wstring outputFolder;
    std::wstring level = L"5";
    bool verify = false;
    bool replayGain = false;
    bool sameAlbum = false;
    bool sectorAlign = false;
    bool useCuesheet = false;
    std::wstring cuesheetFile;
    bool ogg = false;
    bool deleteInput = false;
    bool tagFiles = false;
    bool decodeThroughErrors = false;
    // How many files the per-file jobs (encode, decode, test) work on at
    // once; 1 writes the one-after-another script.
    int jobs = 1;

    bool tagAuto = true;
    std::wstring tagScheme;
    std::wstring tagAlbum;
    std::wstring tagArtist;
    std::wstring tagYear;
    std::wstring tagGenre;
    std::wstring tagComment;
    bool tagCaps = false;
    bool tagCapsFirst = false;
};

struct JobOutcome {
    enum class Kind { Refused, Abandoned, Started };
    Kind kind = Kind::Refused;
    std::wstring message;  // the text shown to the user when refused

    static JobOutcome Refused(std::wstring text) { return {Kind::Refused, std::move(text)}; }
    static JobOutcome Abandoned() { return {Kind::Abandoned, {}}; }
    static JobOutcome Started() { return {Kind::Started, {}}; }
    bool started() const { return kind == Kind::Started; }
};

}  // namespace sonorell
