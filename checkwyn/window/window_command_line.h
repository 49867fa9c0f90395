// The window's command line after the program name: "--jobs N" (also
// "--jobs=N", "-j N", "-jN") may come first; the rest is one path, as
// file collection takes it.
#pragma once

#include <string>

struct WindowCommandLine {
    unsigned jobs = 0; // 0: one per processor
    std::string path;  // the rest, unchanged (collection removes quotes)
    std::string error; // for the log when the option is wrong; then no run
};

WindowCommandLine ParseWindowCommandLine(const std::string& cmdLine);
