// The command line that both programs take: checkwyn-cli's arguments and
// the window's (checkwyn.exe), the same options with the same meaning and
// the same messages.
#pragma once

#include <string>
#include <vector>

struct CheckwynOptions {
    enum class Action { Verify, Help, Version, UsageError } action = Action::Verify;
    unsigned jobs = 0; // 0: one per processor
    std::vector<std::string> paths;
    std::string reportPath; // --report: JSON written when a run ends
    std::string ledgerPath; // --ledger: SQLite database of checks
    int recheckDays = 30;   // --recheck-after: a pass older than this is checked again
    bool bStrict = false;   // --strict: a file with findings counts as failed
    bool HasRecords() const { return !reportPath.empty() || !ledgerPath.empty(); }
    std::string error; // one line, for UsageError
};

// args without the program name. The console program needs a path; the
// window may open without one (bPathsRequired false) and get its files later.
CheckwynOptions ParseOptions(const std::vector<std::string>& args, bool bPathsRequired = true);
// The options' help, for the program named.
std::string UsageText(const std::string& program);

// A command line as one text (the window gets it so): blanks outside
// double quotes separate the arguments, the quotes themselves are removed,
// and a backslash is a backslash ("C:\My Music\" is one folder).
struct CommandLineWord {
    std::string text;
    std::size_t start = 0; // where it begins in the line
    bool bQuoted = false;  // held a double quote
};
std::vector<CommandLineWord> SplitCommandLine(const std::string& line);
