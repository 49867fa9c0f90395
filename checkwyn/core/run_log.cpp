#include "checkwyn/core/run_log.h"

std::string FormatRunHeader(int nFile, std::size_t nCount, const std::string& path)
{
    return "[" + std::to_string(nFile) + "/" + std::to_string(nCount) + "]\t" + path + "...";
}

std::string FormatRunSummary(int nFiles, int nErrors, const std::string& failedList, int nWithFindings)
{
    // Never singular: "1 files, 1 errors".
    std::string text = std::to_string(nFiles) + " files, " + std::to_string(nErrors) + " errors";
    if (!failedList.empty())
        text += " [" + failedList + "]";
    // Only when there are any: the line stays as it was for clean runs.
    if (nWithFindings > 0)
        text += "; " + std::to_string(nWithFindings) + " with findings";
    return text;
}

void AppendFailedIndex(std::string& failedList, int nFile)
{
    if (!failedList.empty())
        failedList += ',';
    failedList += std::to_string(nFile);
}
