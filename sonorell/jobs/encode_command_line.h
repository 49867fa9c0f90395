// The command line of sonorell-encode, the console front end to the encode
// job: what it asks for, or what was wrong with it.
//   sonorell-encode [--verify] [--level N] [--jobs N] [--output FOLDER] [--show-script] FILE...
//   sonorell-encode --help
// Parsed by hand: a command-line library (CLI11, Debian's libcli11-dev 2.1)
// was weighed and left out. It reads narrow arguments only, and it brings
// its own messages, help layout and exit codes; keeping ours word for word
// would take more code than this parser.
#pragma once

#include <string>
#include <vector>

namespace sonorell {

// The exit statuses: every file encoded; a file failed; nothing was run
// (a wrong command line, a missing input, a refused job).
constexpr int kEncodeAllDone = 0;
constexpr int kEncodeSomeFailed = 1;
constexpr int kEncodeNotRun = 2;

struct EncodeCommand {
    bool help = false;
    bool verify = false;
    bool showScript = false;
    std::wstring level = L"5";
    int jobs = 1;
    std::wstring output;  // empty: beside each input
    std::vector<std::wstring> files;
    std::wstring error;  // what was wrong, in a sentence; empty when nothing was
};

// `args` without the program's name. --help wins over everything else.
EncodeCommand ParseEncodeCommandLine(const std::vector<std::wstring>& args);

// The usage line and what each option does, for --help.
std::wstring EncodeHelpText();
// The usage line alone, for after an error.
std::wstring EncodeUsageLine();

}  // namespace sonorell
