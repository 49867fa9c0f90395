// Which marks folders (sonorell/jobs/job_marks.h) a start of Sonorell may
// remove from the temporary folder. A window closed while its job runs
// leaves its folder, as the script still marks its files there; so each
// folder holds a note of who uses it: the window that made it and the
// script that fills it, each by process id and start time (an id alone
// may since belong to another process).
#pragma once

#include <string>

namespace sonorell::ui {

// Every marks folder's name begins so.
inline constexpr wchar_t kMarksFolderPrefix[] = L"sonorell-job-";
// The note in a marks folder.
inline constexpr wchar_t kMarksOwnerFile[] = L"owner.txt";

// A process as the note names it.
struct MarksUser {
    bool named = false;
    unsigned long id = 0;
    unsigned long long started = 0;  // its start time, as the system gives it
};

struct MarksOwner {
    MarksUser window, script;
};

// The note's line for the window or the script.
std::string MarksOwnerLine(bool script, unsigned long id, unsigned long long started);
// The note read back; lines it does not know are passed over.
MarksOwner ParseMarksOwner(const std::string& text);

// A file that the script or the window puts into a marks folder ("3.ok",
// "12.failed", the note); the sweep removes nothing else.
bool IsMarksFolderFile(const std::wstring& name);

// What a sweep found of one marks folder.
struct MarksFolderFacts {
    MarksOwner owner;
    bool windowRunning = false;  // the note's window still runs
    bool scriptRunning = false;  // the note's script still runs
    bool olderThanADay = false;  // last written more than a day ago
};

// Left over, and so to be removed: its window has ended, and so has its
// script; or no script was ever noted (the job did not start) and it is
// more than a day old. A running window removes its own folders itself.
bool MarksFolderLeftOver(const MarksFolderFacts& facts);

}  // namespace sonorell::ui
