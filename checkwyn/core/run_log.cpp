#include "checkwyn/core/run_log.h"

std::string FormatRunHeader(int nFile, std::size_t nCount, const std::string& path)
{
    return "[" + std::to_string(nFile) + "/" + std::to_string(nCount) + "]\t" + path + "...";
}

std::string FormatRunSummary(int nFiles, int nErrors, const std::string& failedList, int nWithFindings)
{
    // Never singular: "1 files, 1 errors".
    std::string text = std::to_string(nFiles) + " files, " + std::to_string(nErrors) + " errors";
    if (!failedList.empty()) {
        // The first numbers, then how many more: a long list is one line that
        // no log box shows whole.
        std::size_t cut = std::string::npos, commas = 0;
        for (std::size_t i = 0; i < failedList.size() && cut == std::string::npos; ++i)
            if (failedList[i] == ',' && ++commas == kSummaryFailedShown)
                cut = i;
        if (cut == std::string::npos) {
            text += " [" + failedList + "]";
        } else {
            std::size_t more = 0;
            for (std::size_t i = cut; i < failedList.size(); ++i)
                more += failedList[i] == ',' ? 1 : 0;
            text += " [" + failedList.substr(0, cut) + " and " + std::to_string(more) + " more]";
        }
    }
    // Only when there are any: the line stays as it was for clean runs.
    if (nWithFindings > 0)
        text += "; " + std::to_string(nWithFindings) + " with findings";
    return text;
}

std::string FormatStoppedAfter(std::size_t nDone, std::size_t nCount)
{
    return "stopped: " + std::to_string(nDone) + " of " + std::to_string(nCount) + " files got a verdict";
}

void AppendFailedIndex(std::string& failedList, int nFile)
{
    if (!failedList.empty())
        failedList += ',';
    failedList += std::to_string(nFile);
}
