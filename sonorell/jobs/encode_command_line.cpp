/*
 * Parses the encode tool's arguments into an EncodeCommand, and reports the first problem as a
 * sentence in its error field. A first pass looks only for a help flag. The second pass sorts the
 * arguments into files and options, takes each valued option's next argument, and range-checks
 * level and jobs. The help and usage texts are kept here so that their wording matches the parser.
 */
#include "sonorell/jobs/encode_command_line.h"

#include <cstdint>

#include "common/decimal.h"

namespace sonorell {
namespace {

// The most files at once the window offers.
constexpr int kMostJobs = 64;

}  // namespace

std::wstring EncodeUsageLine() {
    return L"usage: sonorell-encode [--verify] [--level N] [--jobs N] [--output FOLDER] [--show-script] FILE...";
}

std::wstring EncodeHelpText() {
    return EncodeUsageLine() +
           L"\n"
           L"Encodes WAV files to FLAC as Sonorell's encode button does, with the tools beside this program\n"
           L"(which must hold flac.exe): it writes go.bat into a folder of its own under the temporary folder\n"
           L"and runs it in this console, without waiting for a key at its end.\n"
           L"  --verify         have flac verify each file as it encodes it\n"
           L"  --level N        compression level, 0 (fastest) to 8 (smallest); 5 when not given\n"
           L"  --jobs N         how many files at once, 1 to 64 (more than 1 needs runparts.exe beside flac.exe)\n"
           L"  --output FOLDER  where the FLAC files go (created when missing); beside each input when not given\n"
           L"  --show-script    print the script it wrote before it runs it\n"
           L"  --help           print this text\n"
           L"Exit status: 0 when every file was encoded, 1 when a file failed, 2 when nothing was run\n"
           L"(a wrong command line, a missing input, or a job Sonorell refuses).\n";
}

EncodeCommand ParseEncodeCommandLine(const std::vector<std::wstring>& args) {
    EncodeCommand c;
    // Help is looked for before any other argument is checked, so "--bogus --help" still prints
    // help.
    for (const std::wstring& arg : args) {
        if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            c.help = true;
            return c;
        }
    }
    // Each failure returns the command parsed so far, with its error set.
    auto fail = [&](const std::wstring& error) {
        c.error = error;
        return c;
    };
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // After "--", every argument is a file, even "-x". Before it, an argument is a file only
        // when it does not begin with '-'. A lone "-" reaches the unknown-option branch.
        if (optionsEnd || arg.empty() || arg[0] != L'-') {
            if (arg.empty()) return fail(L"an empty file name was given");
            c.files.push_back(arg);
            continue;
        }
        if (arg == L"--") {
            optionsEnd = true;
        } else if (arg == L"--verify") {
            c.verify = true;
        } else if (arg == L"--show-script") {
            c.showScript = true;
        } else if (arg == L"--level" || arg == L"--jobs" || arg == L"--output") {
            if (i + 1 >= args.size()) return fail(arg + L" needs a value");
            // The next argument is taken as the value even when it begins with '-', so "--output
            // -x" names the folder "-x".
            const std::wstring& value = args[++i];
            if (arg == L"--level") {
                std::uint64_t level = 0;
                if (!common::ParseDecimal(value, 1, level) || level > 8)
                    return fail(L"--level takes 0 to 8, not \"" + value + L"\"");
                // The level is kept as the text given, for example "7", and is later passed to
                // flac as "-7".
                c.level = value;
            } else if (arg == L"--jobs") {
                std::uint64_t jobs = 0;
                if (!common::ParseDecimal(value, 2, jobs) || jobs < 1 || jobs > static_cast<std::uint64_t>(kMostJobs))
                    return fail(L"--jobs takes 1 to " + std::to_wstring(kMostJobs) + L", not \"" + value + L"\"");
                // The value is at most kMostJobs here, so it fits in an int.
                c.jobs = static_cast<int>(jobs);
            } else {
                if (value.empty()) return fail(L"--output needs a folder, not an empty text");
                c.output = value;
            }
        } else {
            return fail(L"unknown option \"" + arg + L"\" (--help lists the options)");
        }
    }
    // Valid options without any file are still an error.
    if (c.files.empty()) return fail(L"no file to encode was given");
    return c;
}

}  // namespace sonorell
