#include "checkwyn/core/options.h"

#include "checkwyn/core/job_count.h"

namespace {

// 0 means one job per processor.
bool ParseJobs(const std::string& text, unsigned& jobs)
{
    return ParseCount(text, 4, jobs);
}

// Up to about 270 years; 0 checks every file.
bool ParseDays(const std::string& text, int& days)
{
    unsigned value = 0;
    if (!ParseCount(text, 5, value))
        return false;
    days = int(value);
    return true;
}

// "--name VALUE" or "--name=VALUE": true when args[i] is the option; then
// value is set, or error when it is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               bool& bMissing)
{
    const std::string& arg = args[i];
    bMissing = false;
    if (arg == name) {
        if (i + 1 >= args.size()) {
            bMissing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

CheckwynOptions Error(const std::string& message)
{
    CheckwynOptions options;
    options.action = CheckwynOptions::Action::UsageError;
    options.error = message + " (try --help)";
    return options;
}

} // namespace

CheckwynOptions ParseOptions(const std::vector<std::string>& args, bool bPathsRequired)
{
    CheckwynOptions options;
    bool bOptionsEnded = false;
    bool bRecheckGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        std::string value;
        bool bMissing = false;
        if (bOptionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
        } else if (arg == "--") {
            bOptionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.action = CheckwynOptions::Action::Help;
            return options;
        } else if (arg == "--version") {
            options.action = CheckwynOptions::Action::Version;
            return options;
        } else if (arg == "--strict") {
            options.bStrict = true;
        } else if (arg == "--jobs" || arg == "-j") {
            if (i + 1 >= args.size())
                return Error(arg + " needs a number");
            if (!ParseJobs(args[++i], options.jobs))
                return Error("bad number of jobs: " + args[i]);
        } else if (arg.compare(0, 7, "--jobs=") == 0) {
            if (!ParseJobs(arg.substr(7), options.jobs))
                return Error("bad number of jobs: " + arg.substr(7));
        } else if (TakeValue(args, i, "--report", value, bMissing)) {
            if (bMissing || value.empty())
                return Error("--report needs a file name");
            options.reportPath = value;
        } else if (TakeValue(args, i, "--ledger", value, bMissing)) {
            if (bMissing || value.empty())
                return Error("--ledger needs a file name");
            options.ledgerPath = value;
        } else if (TakeValue(args, i, "--recheck-after", value, bMissing)) {
            if (bMissing)
                return Error("--recheck-after needs a number of days");
            if (!ParseDays(value, options.recheckDays))
                return Error("bad number of days: " + value);
            bRecheckGiven = true;
        } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
            // The attached form, "-j2".
            if (!ParseJobs(arg.substr(2), options.jobs))
                return Error("bad number of jobs: " + arg.substr(2));
        } else {
            return Error("unknown option: " + arg);
        }
    }
    if (bPathsRequired && options.paths.empty())
        return Error("no file or folder given");
    if (bRecheckGiven && options.ledgerPath.empty())
        return Error("--recheck-after needs --ledger");
    if (!options.reportPath.empty() && options.reportPath == options.ledgerPath)
        return Error("the report and the ledger must be different files");
    return options;
}

std::string UsageText(const std::string& program)
{
    return "Usage: " + program +
           " [--jobs N] PATH...\n"
           "   or: " +
           program +
           " [--jobs N] [--strict] [--ledger FILE [--recheck-after DAYS]] [--report FILE] PATH...\n"
           "Verifies FLAC files by decoding them completely with MD5 checking.\n"
           "Folders are searched through all sub-folders for .flac and .fla files.\n"
           "\n"
           "  -j, --jobs N              verify N files at a time (0 or default: one per processor)\n"
           "      --ledger FILE         keep every verdict in FILE (an SQLite database, made when\n"
           "                            missing) and pass over files that passed recently and have\n"
           "                            not changed since (size and modification time)\n"
           "      --recheck-after DAYS  with --ledger: check a file again when its last pass is\n"
           "                            DAYS days old (default 30; 0 checks every file)\n"
           "      --report FILE         write a JSON report of the run to FILE when it ends,\n"
           "                            also when it is stopped (Ctrl+C, Cancel)\n"
           "      --strict              count a file that breaks a rule of the FLAC format\n"
           "                            (a finding, shown after its verdict) as failed\n"
           "  -h, --help                show this help\n"
           "      --version             show the version\n";
}

std::vector<CommandLineWord> SplitCommandLine(const std::string& line)
{
    std::vector<CommandLineWord> words;
    bool bInWord = false, bInQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!bInQuotes && (c == ' ' || c == '\t')) {
            bInWord = false;
            continue;
        }
        if (!bInWord) {
            words.push_back({std::string(), i, false});
            bInWord = true;
        }
        if (c == '"') {
            bInQuotes = !bInQuotes;
            words.back().bQuoted = true;
        } else {
            words.back().text += c;
        }
    }
    return words;
}
