// The texts of a verification run's log, shared by the window's run and the
// console verifier so that both write the same lines.
#pragma once

#include <cstddef>
#include <string>

// "[n/count]\t" path "..."
std::string FormatRunHeader(int nFile, std::size_t nCount, const std::string& path);
// "n files, e errors" and " [list]" when files failed, and "; f with
// findings" when files broke rules of the format.
std::string FormatRunSummary(int nFiles, int nErrors, const std::string& failedList, int nWithFindings = 0);
// Adds a run number to the comma-separated failed-index list.
void AppendFailedIndex(std::string& failedList, int nFile);

inline constexpr const char* kRunLogLineBreak = "\r\n";
