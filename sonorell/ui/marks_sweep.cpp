/*
 * Writes and reads the owner note of a marks folder, one line per process made of a word, an id
 * and a start time, and decides from a sweep's facts whether a folder is left over. A line from
 * MarksOwnerLine is one that ParseMarksOwner accepts, and a later line for the same word replaces
 * an earlier one. A noted script decides alone; age counts only when no script was noted.
 */
#include "sonorell/ui/marks_sweep.h"

#include <sstream>

#include "sonorell/jobs/job_marks.h"

namespace sonorell::ui {
namespace {

constexpr char kWindowWord[] = "window";
constexpr char kScriptWord[] = "script";

}  // namespace

std::string MarksOwnerLine(bool script, unsigned long id, unsigned long long started) {
    return std::string(script ? kScriptWord : kWindowWord) + " " + std::to_string(id) + " " + std::to_string(started) +
           "\r\n";
}

MarksOwner ParseMarksOwner(const std::string& text) {
    MarksOwner owner;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, rest;
        MarksUser user;
        // A line needs exactly three fields, the last two numeric, or it is dropped; the \r that
        // getline leaves at the end is whitespace, so it is not a fourth field.
        if (!(fields >> word >> user.id >> user.started) || (fields >> rest)) continue;
        user.named = true;
        if (word == kWindowWord) owner.window = user;
        if (word == kScriptWord) owner.script = user;
    }
    return owner;
}

bool IsMarksFolderFile(const std::wstring& name) {
    if (name == kMarksOwnerFile) return true;
    return IsMarkName(name);
}

bool MarksFolderLeftOver(const MarksFolderFacts& facts) {
    if (facts.windowRunning) return false;
    if (facts.owner.script.named) return !facts.scriptRunning;
    return facts.olderThanADay;
}

}  // namespace sonorell::ui
