// Texts that cmd would read wrongly from the script file reach it through
// environment variables instead.
//
// cmd reads a script in the console's (OEM) code page after win2dos has
// converted it from the ANSI code page; a character either page lacks
// becomes "?" (a wildcard to flac) or a look-alike (another file's name).
// Such a text goes into the script's environment, which is UTF-16 and
// which cmd expands before it looks at quotes, & or |: the line holds
// "%NAME%", and the value keeps the "" rule of quoted text. A % stays in
// the line, as "%%" between the variables of the pieces around it. A
// script that holds such a reference checks first that it was started
// with its own variables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"

namespace sonorell {

// The variable that holds a script's job id, and the prefix of the
// variables that hold its texts.
inline const std::wstring kJobIdVariable = L"SONORELL_JOB";
inline const std::wstring kTextVariablePrefix = L"SONORELL_T";

class ScriptValues {
public:
    explicit ScriptValues(ScriptHost& host) : host_(host) {}

    // A quoted piece of a line that runs after the conversion: the text
    // itself (as BatchQuotedText) when both code pages carry it exactly,
    // else references to the variables that hold its pieces between its
    // % characters, each % written "%%" between them.
    std::wstring Quoted(const std::wstring& text);
    // The same for free text that a program receives as one argument (a
    // tag value, a naming scheme), as BatchArgumentText.
    std::wstring QuotedArgument(const std::wstring& text);
    // A quoted piece of a line that runs before the conversion, which cmd
    // reads in the console's code page as it stands: ASCII text inline,
    // anything else through a variable.
    std::wstring QuotedBeforeConversion(const std::wstring& text);
    // Whether QuotedBeforeConversion gives the text inline.
    static bool InlineBeforeConversion(const std::wstring& text);

    // The length of a piece of a line once cmd has expanded it: each
    // reference to one of these variables counts as its value, each %% as
    // one %.
    std::size_t ExpandedLength(const std::wstring& text) const;

    // The variables that the lines refer to, in the order of their names.
    const std::vector<ScriptVariable>& Variables() const { return variables_; }

private:
    std::wstring Reference(const std::wstring& value);

    ScriptHost& host_;
    std::vector<ScriptVariable> variables_;
    std::map<std::wstring, std::wstring> names_;  // value -> name
};

// A job id that belongs to this script and these variables (a hash of
// both, in hexadecimal digits).
std::wstring ScriptJobId(const std::wstring& script, const std::vector<ScriptVariable>& variables);

// The script with the check of its job id after its first line (which is
// "@echo off"), or after its second where that turns delayed expansion
// off: started without the variable, it says why in plain English,
// waits for a key and ends before any tool runs. ASCII only, as the lines
// before the conversion must be.
std::wstring WithJobCheck(const std::wstring& script, const std::wstring& jobId);

// The environment block for CreateProcessW: every entry of `inherited` (a
// block of NUL-terminated "NAME=value" entries, ending with an empty one)
// whose name is none of the variables', then the variables, sorted by name
// without regard to capitals (entries such as "=C:=C:\x" first), each
// NUL-terminated, with one more NUL at the end.
std::wstring EnvironmentBlock(const std::wstring& inherited, const std::vector<ScriptVariable>& variables);

}  // namespace sonorell
