// runparts' command line: `runparts --jobs N --parts K SCRIPT`.
// Parsed by hand: a command-line library (CLI11, Debian's libcli11-dev 2.1)
// was weighed and left out. It reads narrow arguments only, and it brings
// its own messages, help layout and exit codes; keeping ours word for word
// would take more code than this parser.
#pragma once

#include <string>
#include <vector>

namespace runparts {

struct Options {
    int jobs = 0;         // at most this many parts at once, 1 or more
    int parts = 0;        // parts 1..parts, 1 or more
    std::wstring script;  // the running script's full path
};

// The usage line that a bad command line gets.
extern const wchar_t kUsage[];

// The options of `arguments` (the program's name left out); false, with
// `error` saying why, when they are not a valid command line. The options
// may come in either order before SCRIPT; each exactly once.
bool ParseArguments(const std::vector<std::wstring>& arguments, Options& options, std::wstring& error);

// True when `name` may stand on cmd's command line as it is: letters
// (ASCII or beyond), digits, '.', '_' and '-'; nothing that cmd would read
// as an operator, a separator, a quote or a variable.
bool IsPlainFileName(const std::wstring& name);

// The command line of a worker: the interpreter (quoted), then
// WorkerArguments (script_contract.h) with the script's name (plain, see
// IsPlainFileName) and the mark.
std::wstring WorkerCommandLine(const std::wstring& interpreter, const std::wstring& script, const std::wstring& mark);

}  // namespace runparts
