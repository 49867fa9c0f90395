#include "checkwyn/run/run_order.h"

#include "checkwyn/core/run_log.h"

void CRunOrder::Clear()
{
    const bool bStrict = m_bStrict;
    *this = CRunOrder();
    m_bStrict = bStrict;
}

void CRunOrder::Begin(std::size_t index, std::size_t count, const std::string& path)
{
    if (index >= m_entries.size())
        m_entries.resize(index + 1);
    m_entries[index].header = FormatRunHeader(int(index + 1), count, path);
}

void CRunOrder::Finish(std::size_t index, const FileCheckResult& result)
{
    Entry& entry = m_entries.at(index);
    entry.bFinished = true;
    entry.bStopped = result.verdict == FileVerdict::Stopped;
    entry.bFindings = !entry.bStopped && !result.findings.empty();
    entry.bFailed = result.verdict == FileVerdict::Failed || (m_bStrict && entry.bFindings);
    entry.verdict = result.text + FormatFindings(result.findings);
    ++m_nFinished;
}

void CRunOrder::Count(std::size_t index)
{
    // Counted as they come out in list order, so the failed numbers rise.
    if (m_entries[index].bFindings)
        ++m_nWithFindings;
    if (m_entries[index].bFailed) {
        ++m_nErrors;
        AppendFailedIndex(m_failedList, int(index + 1));
    }
}

std::string CRunOrder::TakeLogText()
{
    std::string text;
    while (m_nNext < m_entries.size()) {
        const Entry& entry = m_entries[m_nNext];
        if (!m_bHeaderTaken) {
            if (!m_bLogEmpty || !text.empty())
                text += kRunLogLineBreak;
            text += entry.header;
            m_bHeaderTaken = true;
        }
        if (!entry.bFinished)
            break;
        text += entry.verdict;
        Count(m_nNext);
        ++m_nNext;
        m_bHeaderTaken = false;
    }
    if (!text.empty())
        m_bLogEmpty = false;
    return text;
}

std::vector<std::string> CRunOrder::TakeLines()
{
    std::vector<std::string> lines;
    while (m_nNext < m_entries.size() && m_entries[m_nNext].bFinished && !m_entries[m_nNext].bStopped) {
        lines.push_back(m_entries[m_nNext].header + m_entries[m_nNext].verdict);
        Count(m_nNext);
        ++m_nNext;
    }
    if (!lines.empty())
        m_bLogEmpty = false;
    return lines;
}

std::string CRunOrder::InProgressText() const
{
    std::string text;
    std::size_t from = m_nNext + (m_bHeaderTaken ? 1 : 0);
    for (std::size_t i = from; i < m_entries.size(); ++i)
        if (!m_entries[i].bFinished && !m_entries[i].header.empty())
            text += kRunLogLineBreak + m_entries[i].header;
    return text;
}

std::string CRunOrder::Summary() const
{
    // Entries still unfinished here were stopped by a cancel: files without
    // a verdict, and no errors.
    return FormatRunSummary(Files(), m_nErrors, m_failedList, m_nWithFindings);
}

std::string CRunOrder::SummaryOfLines() const
{
    return FormatRunSummary(int(m_nNext), m_nErrors, m_failedList, m_nWithFindings);
}

std::size_t CRunOrder::LeadingVerdicts() const
{
    std::size_t n = 0;
    while (n < m_entries.size() && m_entries[n].bFinished && !m_entries[n].bStopped)
        ++n;
    return n;
}
