// The script text and the blocks of lines that several jobs share.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/text_ids.h"

#include "runparts/script_contract.h"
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

// The per-file jobs' script: its name (runparts runs its parts by it), its
// full path in the program folder, and the line that converts it.
inline const std::wstring kJobScriptName(runparts::kScriptName);
std::wstring JobScriptPath(const JobEnvironment& env);
std::wstring JobScriptWin2DosLine();

// True where the scripts run in the cmd of Windows 2000 or later, which
// knows delayed expansion, quoted assignments, %VAR:a=b% and a pushd to a
// network path.
bool HasCmdOf2000(const VersionRecord& version);

// The first lines of every script: "@echo off", and on the systems whose
// cmd knows delayed expansion (2000 and later) a line that turns it off.
// A user or a tool may turn it on for every cmd in the registry; then cmd
// would expand !...! in every later line, and a name such as "Hey!Ho!.wav"
// would name another file. Nothing before that line holds a name.
std::vector<std::wstring> ScriptStart(const VersionRecord& version);

// ScriptStart, then the way into the program folder (by its short name
// where the environment has one): the program drive and a cd; or, for a
// folder on a network path from Windows 2000 on, a pushd, as cmd takes no
// network path as its current folder (pushd maps a drive letter to it).
// These lines run before the conversion: a folder that even its short
// name cannot give in ASCII is named through a variable.
std::vector<std::wstring> ScriptHead(const JobEnvironment& env, ScriptValues& values);

// True for a network path ("\\server\share\..."), which cmd cannot cd into.
bool IsNetworkPath(const std::wstring& path);

// Lines that add the program folder (by its short name where the
// environment has one) to the search path: quoted for each
// of the Windows 95 family tests that holds, bare for NT 4. From Windows
// 2000 on (NT versions after XP count as XP) the whole assignment stands
// in quotes and the user's search path comes in without its own quotes
// ("%PATH:"=%"): a search path that holds a folder such as "C:\R&D" would
// otherwise split the line at its &, and the tools would not be found. A
// folder named through a variable is quoted in every form: bare, a & or |
// in its value would split the line.
std::vector<std::wstring> ToolPathLines(const JobEnvironment& env, ScriptValues& values);

// The words of an "echo" line: the texts of `ids`, one after another, in
// the window's language where the script's code pages carry them exactly,
// else in English: a Chinese text on a Western system would reach the
// console as "?".
std::wstring ScriptWords(std::initializer_list<common::TextId> ids, ScriptHost& host);

// "echo" and the separator line that runparts writes after each part.
std::wstring SeparatorLine();

// "echo." and "pause" for each of the NT 4, 2000 and XP tests that holds
// (NT versions after XP count as XP); the text has no line break after its
// last "pause".
std::wstring ClosingPause(const VersionRecord& version);

// The command that runs win2dos on a script file given by its full path
// (a line before the conversion, as ScriptHead's).
std::wstring Win2DosLine(const std::wstring& scriptPath, ScriptValues& values);

}  // namespace sonorell
