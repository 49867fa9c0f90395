// Starts a program, waits for it, and returns its output and exit status.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Arguments are UTF-8; on Windows they go through the wide calls.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);
