/*
 * Turns the program's argument list into a CheckwynOptions, and also builds the help text and
 * splits a one-string command line into words. ParseOptions walks the arguments once, left to
 * right, and sends valued options through TakeValue and the number parsers. It returns at once for
 * help, version or the first problem, and Error makes each problem into a UsageError with its
 * message. Only after the whole list has been read does it check the rules that tie options
 * together, such as the ones that need --ledger. SplitCommandLine keeps each word's start and
 * whether it was quoted beside its text.
 */
#include "checkwyn/core/options.h"

#include "common/decimal.h"

namespace {

// 0 means one job per processor.
bool ParseJobs(const std::string& text, unsigned& jobs)
{
    std::uint64_t value = 0;
    if (!common::ParseDecimal(text, 4, value))
        return false;
    jobs = unsigned(value);
    return true;
}

// Up to about 270 years; 0 checks every file.
bool ParseDays(const std::string& text, int& days)
{
    std::uint64_t value = 0;
    if (!common::ParseDecimal(text, 5, value))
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
    // The bare form takes the next argument as its value and moves i past it, so the loop does not
    // read that value again as a path.
    if (arg == name) {
        // Still returns true when the value is missing, so the caller reports that the option
        // needs a value rather than that it is unknown.
        if (i + 1 >= args.size()) {
            bMissing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    // The joined form: the prefix test includes the '=', so '--reportx' is not taken for
    // '--report', while '--report=' yields an empty value that the callers check for.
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

bool ParseDuration(const std::string& text, std::int64_t& seconds)
{
    // One unit letter after one to eight digits: at most 99999999 hours, so value * unit fits in
    // 64 bits before the range check below.
    if (text.size() < 2 || text.size() > 9)
        return false;
    std::int64_t unit = 0;
    switch (text.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    default:
        return false;
    }
    std::int64_t value = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    // seconds is written before the range test, so it is set also when false is returned; for
    // '90m', value is 90 and seconds 5400.
    seconds = value * unit;
    // '0s' and '10001h' fail; 10,000 hours, or 36,000,000 seconds, is the largest accepted.
    return value > 0 && seconds <= 10000 * 3600;
}

CheckwynOptions ParseOptions(const std::vector<std::string>& args, bool bPathsRequired)
{
    CheckwynOptions options;
    bool bOptionsEnded = false;
    bool bRecheckGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        std::string value;
        bool bMissing = false;
        // An empty argument, a lone '-' and everything after '--' are taken as paths, not options.
        if (bOptionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
        } else if (arg == "--") {
            bOptionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help and version return before the later arguments are looked at, so an unknown
            // option after them is not reported.
            options.action = CheckwynOptions::Action::Help;
            return options;
        } else if (arg == "--version") {
            options.action = CheckwynOptions::Action::Version;
            return options;
        } else if (arg == "--strict") {
            options.bStrict = true;
        } else if (arg == "--jobs" || arg == "-j") {
            // The separated form, '-j N' or '--jobs N'; '--jobs=N' and '-jN' are matched further
            // down.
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
            // Recorded apart from recheckDays because that field has a nonzero default and 0 is a
            // valid value, so the number cannot show whether the option was given.
            bRecheckGiven = true;
        } else if (TakeValue(args, i, "--budget", value, bMissing)) {
            if (bMissing)
                return Error("--budget needs a duration (such as 90m or 2h)");
            if (!ParseDuration(value, options.budgetSeconds))
                return Error("bad duration: " + value + " (a number with s, m or h, such as 90m)");
        } else if (arg == "--forget-missing") {
            options.bForgetMissing = true;
        } else if (arg.compare(0, 17, "--forget-missing=") == 0) {
            // Tested after the exact '--forget-missing'; a bare '--forget-missing=' has no folder
            // and is refused, and each use adds one more folder.
            if (arg.size() == 17)
                return Error("--forget-missing= needs a folder");
            options.bForgetMissing = true;
            options.forgetAllUnder.push_back(arg.substr(17));
        } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
            // The attached form, "-j2".
            if (!ParseJobs(arg.substr(2), options.jobs))
                return Error("bad number of jobs: " + arg.substr(2));
        } else {
            return Error("unknown option: " + arg);
        }
    }
    // These checks wait for the end of the list, so options may come in any order, and help or
    // version need no path.
    if (bPathsRequired && options.paths.empty())
        return Error("no file or folder given");
    if (bRecheckGiven && options.ledgerPath.empty())
        return Error("--recheck-after needs --ledger");
    // A nonzero budget means --budget was given, since ParseDuration refuses zero.
    if (options.budgetSeconds && options.ledgerPath.empty())
        return Error("--budget needs --ledger");
    if (options.bForgetMissing && options.ledgerPath.empty())
        return Error("--forget-missing needs --ledger");
    // When both options are left out, the two empty strings would be equal; the empty test keeps
    // that from counting as one file.
    if (!options.reportPath.empty() && options.reportPath == options.ledgerPath)
        return Error("the report and the ledger must be different files");
    return options;
}

std::string UsageText(const std::string& program)
{
    // The default day count comes from kDefaultRecheckDays, so the help follows the constant.
    return "Usage: " + program +
           " [--jobs N] PATH...\n"
           "   or: " +
           program +
           " [--jobs N] [--strict] [--ledger FILE [--recheck-after DAYS] [--budget TIME]\n"
           "       [--forget-missing]] [--report FILE] PATH...\n"
           "Verifies FLAC files by decoding them completely with MD5 checking.\n"
           "Folders are searched through all sub-folders for .flac and .fla files. With\n"
           "--ledger, files the ledger knows under those folders that are gone are reported\n"
           "missing (exit status 1), and files found again at a new path are reported moved.\n"
           "\n"
           "  -j, --jobs N              verify N files at a time (0 or default: one per processor)\n"
           "      --ledger FILE         keep every verdict in FILE (an SQLite database, made when\n"
           "                            missing) and pass over files that passed recently and have\n"
           "                            not changed since (size and modification time)\n"
           "      --recheck-after DAYS  with --ledger: check a file again when its last pass is\n"
           "                            DAYS days old (default " +
           std::to_string(kDefaultRecheckDays) +
           "; 0 checks every file)\n"
           "      --budget TIME         with --ledger: begin no file after TIME (such as 90m or\n"
           "                            2h); the never-checked files go first, then the oldest\n"
           "                            checks, and the next run carries on from there\n"
           "      --forget-missing      with --ledger: files under the folders named that are no\n"
           "                            longer there leave the ledger (they are listed once);\n"
           "                            not where most of a folder's files are gone at once\n"
           "      --forget-missing=FOLDER  the same, and there too under FOLDER\n"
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
        // Blanks inside quotes belong to the word; a run of blanks outside them ends the word and
        // makes no empty words.
        if (!bInQuotes && (c == ' ' || c == '\t')) {
            bInWord = false;
            continue;
        }
        if (!bInWord) {
            // start is the index of the word's first character, a leading quote included.
            words.push_back({std::string(), i, false});
            bInWord = true;
        }
        // Quotes toggle and are dropped, so 'a"b c"d' is the single word 'ab cd'; '""' on its own
        // gives an empty word marked quoted, and an unclosed quote runs to the end of the line.
        if (c == '"') {
            bInQuotes = !bInQuotes;
            words.back().bQuoted = true;
        } else {
            words.back().text += c;
        }
    }
    return words;
}
