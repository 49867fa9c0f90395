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
// full path in the program's own script folder (JobEnvironment::
// scriptFolder; the program folder where there is none), and the line that
// converts it: "win2dos go.bat" in the program folder the head changed to,
// else the script by its full path.
inline const std::wstring kJobScriptName(runparts::kScriptName);
std::wstring JobScriptPath(const JobEnvironment& env);
std::wstring JobScriptPathBeforeConversion(const JobEnvironment& env);
std::wstring JobScriptWin2DosLine(const JobEnvironment& env, ScriptValues& values);
// The script as runparts is given it: its bare name beside the program, or
// its full path (quoted, a line after the conversion).
std::wstring JobScriptArgument(const JobEnvironment& env, ScriptValues& values);

// The full path of another script of the program (the fingerprint and help
// scripts): in the script folder, or in the temporary folder where there
// is none; and the same as the lines before the conversion name it.
std::wstring OwnScriptPath(const JobEnvironment& env, const std::wstring& name);
std::wstring OwnScriptPathBeforeConversion(const JobEnvironment& env, const std::wstring& name);

// A tool that ships with the program (e.g. L"flac.exe") by its full path,
// quoted: run so, no program of that name in the current folder or on the
// user's search path can stand in for it. ToolBeforeConversion is the
// same for a line before the conversion (by the folder's short name).
std::wstring Tool(const JobEnvironment& env, const std::wstring& tool, ScriptValues& values);
std::wstring ToolBeforeConversion(const JobEnvironment& env, const std::wstring& tool, ScriptValues& values);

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

// The words of an "echo" line: the texts of `ids`, one after another, in
// the window's language where the script's code pages carry them exactly,
// else in English: a Chinese text on a Western system would reach the
// console as "?".
std::wstring ScriptWords(std::initializer_list<common::TextId> ids, ScriptHost& host);

// "echo" and the separator line that runparts writes after each part.
std::wstring SeparatorLine();

// "echo." and "pause" for each of the NT 4, 2000 and XP tests that holds
// (NT versions after XP count as XP); the text has no line break after its
// last "pause". The job form gives nothing where the environment asks for
// no pause (a script run for a program that waits for it, which no one
// may have to answer).
std::wstring ClosingPause(const VersionRecord& version);
std::wstring ClosingPause(const JobEnvironment& env);

// The command that runs the program's win2dos, by its full path, on a
// script file given by its full path (a line before the conversion, as
// ScriptHead's; `scriptPath` as those lines name it).
std::wstring Win2DosLine(const JobEnvironment& env, const std::wstring& scriptPath, ScriptValues& values);

}  // namespace sonorell
