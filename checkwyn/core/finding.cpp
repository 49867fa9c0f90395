/*
 * Turns findings into text two ways: readable phrases for the log line, built from FormatFinding,
 * and a compact ledger form of space-separated fields joined by ';' that DecodeFindings reads back
 * into equal findings.
 */
#include "checkwyn/core/finding.h"

#include <sstream>

std::string FormatMinutesSeconds(std::uint64_t seconds)
{
    // For example, 65 seconds gives "1m 5s".
    return std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s";
}

std::string FormatFinding(const Finding& finding)
{
    std::string text = finding.word;
    // A zero count leaves the byte count out of the text.
    if (finding.nBytes)
        text += " (" + std::to_string(finding.nBytes) + " bytes)";
    if (finding.place == Finding::Place::Time)
        return text + " @ " + FormatMinutesSeconds(finding.nAt);
    return text + " @ byte " + std::to_string(finding.nAt);
}

std::string FormatFindings(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings)
        text += "; " + FormatFinding(finding);
    return text;
}

std::string EncodeFindings(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings) {
        if (!text.empty())
            text += ';';
        text += finding.word + (finding.place == Finding::Place::Time ? " t " : " b ") + std::to_string(finding.nAt) +
                " " + std::to_string(finding.nBytes);
    }
    return text;
}

std::vector<Finding> DecodeFindings(const std::string& text)
{
    std::vector<Finding> findings;
    std::istringstream items(text);
    // Empty text yields no items, and so no findings.
    for (std::string item; std::getline(items, item, ';');) {
        std::istringstream fields(item);
        Finding finding;
        std::string place;
        // An item with fewer than four fields, or a place other than t or b, discards the whole
        // list, not only that item.
        if (!(fields >> finding.word >> place >> finding.nAt >> finding.nBytes) || (place != "t" && place != "b"))
            return {};
        finding.place = place == "t" ? Finding::Place::Time : Finding::Place::Byte;
        findings.push_back(finding);
    }
    return findings;
}
