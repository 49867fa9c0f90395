/*
 * Turns the console verifier's arguments into a CliOptions in one pass from left to right. A bare
 * word, an empty word, "-" or anything after "--" is a path. --help and --version end the pass at
 * once. The three spellings of the job count all go through ParseJobCount. Any fault returns a
 * fresh CliOptions that carries only the UsageError action and one message, so paths gathered
 * before it are dropped.
 */
#include "checkwyn/cli/cli_options.h"

#include "checkwyn/engine/job_count.h"

namespace {

bool ParseJobs(const std::string& text, unsigned& jobs)
{
    return ParseJobCount(text, jobs);
}

CliOptions Error(const std::string& message)
{
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.error = message + " (try --help)";
    return options;
}

} // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args)
{
    CliOptions options;
    bool bOptionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are kept as paths, and once "--" has been seen every
        // later argument is a path even when it starts with a dash.
        if (bOptionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
        } else if (arg == "--") {
            bOptionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.action = CliOptions::Action::Help;
            return options;
        } else if (arg == "--version") {
            options.action = CliOptions::Action::Version;
            return options;
        } else if (arg == "--jobs" || arg == "-j") {
            if (i + 1 >= args.size())
                return Error(arg + " needs a number");
            // The pre-increment takes the value, so "-j 4 a.flac" leaves i on "4" and the loop
            // resumes at "a.flac"; on failure args[i] is already that value.
            if (!ParseJobs(args[++i], options.jobs))
                return Error("bad number of jobs: " + args[i]);
        } else if (arg.compare(0, 7, "--jobs=") == 0) {
            if (!ParseJobs(arg.substr(7), options.jobs))
                return Error("bad number of jobs: " + arg.substr(7));
        } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
            // The attached form, "-j2".
            if (!ParseJobs(arg.substr(2), options.jobs))
                return Error("bad number of jobs: " + arg.substr(2));
        } else {
            return Error("unknown option: " + arg);
        }
    }
    // Only a run of paths reaches here, so --help or --version alone never gets this complaint.
    if (options.paths.empty())
        return Error("no file or folder given");
    return options;
}

std::string CliUsageText()
{
    return "Usage: checkwyn-cli [--jobs N] PATH...\n"
           "Verifies FLAC files by decoding them completely with MD5 checking.\n"
           "Folders are searched through all sub-folders for .flac and .fla files.\n"
           "\n"
           "  -j, --jobs N   verify N files at a time (default: one per processor)\n"
           "  -h, --help     show this help\n"
           "      --version  show the version\n"
           "\n"
           "Exit status: 0 all files passed, 1 a file failed, 2 usage error.\n";
}
