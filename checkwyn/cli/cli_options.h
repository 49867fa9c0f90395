// The console verifier's command line.
#pragma once

#include <string>
#include <vector>

struct CliOptions {
    enum class Action { Verify, Help, Version, UsageError } action = Action::Verify;
    unsigned jobs = 0; // 0: one per processor
    std::vector<std::string> paths;
    std::string reportPath; // --report: JSON written when the run ends
    std::string ledgerPath; // --ledger: SQLite database of checks
    int recheckDays = 30;   // --recheck-after: a pass older than this is checked again
    bool HasRecords() const { return !reportPath.empty() || !ledgerPath.empty(); }
    std::string error; // one line, for UsageError
};

CliOptions ParseCliOptions(const std::vector<std::string>& args); // args without the program name
std::string CliUsageText();
