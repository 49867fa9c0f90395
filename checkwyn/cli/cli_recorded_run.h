// checkwyn-cli with a ledger and/or a report: the same run and log, with
// files passed from the ledger, each verdict kept in it, the JSON report
// written at the end, and Ctrl+C ending the run with what was done.
#pragma once

#include "checkwyn/core/options.h"
#include "checkwyn/run/console_verify.h"

#include <functional>
#include <string>
#include <vector>

// Returns the exit status; messages for the user go to standard error.
int RunWithRecords(const CheckwynOptions& options, const std::vector<std::string>& paths, unsigned jobs, bool bMissing,
                   const std::function<void(const std::string&)>& onLine,
                   const std::function<void(const ConsoleProgress&)>& onProgress);
