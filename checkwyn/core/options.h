// The command line that both programs take: checkwyn-cli's arguments and
// the window's (checkwyn.exe), the same options with the same meaning and
// the same messages.
// Parsed by hand: a command-line library (CLI11, Debian's libcli11-dev 2.1)
// was weighed and left out. It reads narrow arguments only, and it brings
// its own messages, help layout and exit codes; keeping ours word for word
// would take more code than this parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How many days a pass in the ledger stands when no --recheck-after is given.
inline constexpr int kDefaultRecheckDays = 30;

struct CheckwynOptions {
    enum class Action { Verify, Help, Version, UsageError } action = Action::Verify;
    unsigned jobs = 0; // 0: one per processor
    std::vector<std::string> paths;
    std::string reportPath;                // --report: JSON written when a run ends
    std::string ledgerPath;                // --ledger: SQLite database of checks
    int recheckDays = kDefaultRecheckDays; // --recheck-after: a pass older than this is checked again
    std::int64_t budgetSeconds = 0;        // --budget: no file is begun after this long (0: no budget)
    bool bForgetMissing = false;           // --forget-missing: missing files leave the ledger
    // --forget-missing=FOLDER: also where most of that folder's files are gone at once
    std::vector<std::string> forgetAllUnder;
    bool bStrict = false; // --strict: a file with findings counts as failed
    bool HasRecords() const { return !reportPath.empty() || !ledgerPath.empty(); }
    std::string error; // one line, for UsageError
};

// args without the program name. The console program needs a path; the
// window may open without one (bPathsRequired false) and get its files later.
CheckwynOptions ParseOptions(const std::vector<std::string>& args, bool bPathsRequired = true);
// "90m", "2h", "45s": a positive whole number with its unit, in seconds;
// false for anything else (0, negative, no unit, more than 10,000 hours).
bool ParseDuration(const std::string& text, std::int64_t& seconds);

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
