// The script text and the blocks of lines that several jobs share.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {

// A batch script under construction: lines end with CR LF, except that the
// closing pause block ends the text without a break of its own.
class ScriptText {
public:
    void Line(const std::wstring& line);
    void Lines(const std::vector<std::wstring>& lines);
    void Raw(const std::wstring& text) { text_ += text; }
    const std::wstring& str() const { return text_; }

private:
    std::wstring text_;
};

// "@echo off", the program drive, and a cd into the program folder (by
// its short name where the environment has one). These lines run before
// the conversion: a folder that even its short name cannot give in ASCII
// is named through a variable.
std::vector<std::wstring> ScriptHead(const JobEnvironment& env, ScriptValues& values);

// Lines that add the program folder (by its short name where the
// environment has one) to the search path: quoted for each
// of the Windows 95 family tests that holds, bare for each NT test (NT
// versions after XP count as XP). A folder named through a variable is
// quoted in every form: bare, a & or | in its value would split the line.
std::vector<std::wstring> ToolPathLines(const JobEnvironment& env, ScriptValues& values);

// "echo" and 79 hyphens.
std::wstring SeparatorLine();

// "echo." and "pause" for each of the NT 4, 2000 and XP tests that holds
// (NT versions after XP count as XP); the text has no line break after its
// last "pause".
std::wstring ClosingPause(const VersionRecord& version);

// The command that runs win2dos on a script file given by its full path
// (a line before the conversion, as ScriptHead's).
std::wstring Win2DosLine(const std::wstring& scriptPath, ScriptValues& values);

}  // namespace sonorell
