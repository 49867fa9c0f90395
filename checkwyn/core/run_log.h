// The texts of a verification run's log, shared by the window's run and the
// console verifier so that both write the same lines.
#pragma once

#include <cstddef>
#include <string>

// "[n/count]\t" path "..."
std::string FormatRunHeader(int nFile, std::size_t nCount, const std::string& path);
// "n files, e errors", " [list]" when files failed, and "; f with
// findings" when files broke rules of the format.
std::string FormatRunSummary(int nFiles, int nErrors, const std::string& failedList, int nWithFindings = 0);
// "stopped: n of count files got a verdict": a run that was cancelled or
// interrupted. n counts the files with verdicts wherever they stand in the
// list (several are checked at once, so they need not be the first n).
std::string FormatStoppedAfter(std::size_t nDone, std::size_t nCount);
// How many failed numbers the summary lists before "and N more".
inline constexpr std::size_t kSummaryFailedShown = 20;
// Adds a run number to the comma-separated failed-index list.
void AppendFailedIndex(std::string& failedList, int nFile);

inline constexpr const char* kRunLogLineBreak = "\r\n";
