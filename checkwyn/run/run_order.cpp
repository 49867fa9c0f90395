/*
 * Puts verdicts finished in any order back into list order. Each entry keeps one flag byte, and
 * its header and verdict texts until it is taken out. Begin stores the header and Finish sets the
 * flags and the verdict. TakeLogText or TakeLines then hand out entries from m_nNext while they
 * are finished, and each Advance counts the entry and drops its texts. The counts gathered this
 * way feed the summary strings.
 */
#include "checkwyn/run/run_order.h"

#include "checkwyn/core/run_log.h"

void CRunOrder::Clear()
{
    // Assigning a fresh object resets every field; only the strictness survives.
    const bool bStrict = m_bStrict;
    *this = CRunOrder();
    m_bStrict = bStrict;
}

void CRunOrder::Begin(std::size_t index, std::size_t count, const std::string& path)
{
    // Flags cover every index, but texts cover only m_nNext on: index 3 with m_nNext 1 grows
    // m_texts to 3.
    if (index >= m_flags.size())
        m_flags.resize(index + 1, 0);
    if (index < m_nNext)
        return; // taken out already; never so when begun in rising order
    if (index - m_nNext >= m_texts.size())
        m_texts.resize(index - m_nNext + 1);
    TextsOf(index).header = FormatRunHeader(int(index + 1), count, path);
}

void CRunOrder::Finish(std::size_t index, const FileCheckResult& result)
{
    std::uint8_t& flags = m_flags.at(index);
    const bool bStopped = result.verdict == FileVerdict::Stopped;
    const bool bFindings = !bStopped && !result.findings.empty();
    // Stopped files have no findings and are not Failed, so they never count as errors, even when
    // strict.
    const bool bFailed = result.verdict == FileVerdict::Failed || (m_bStrict && bFindings);
    flags = std::uint8_t(kFinished | (bStopped ? kStopped : 0) | (bFindings ? kFindings : 0) | (bFailed ? kFailed : 0));
    if (index >= m_nNext && index - m_nNext < m_texts.size())
        TextsOf(index).verdict = result.text + FormatFindings(result.findings);
    ++m_nFinished;
}

void CRunOrder::Advance()
{
    Count(m_nNext);
    m_texts.pop_front();
    ++m_nNext;
}

void CRunOrder::Count(std::size_t index)
{
    // Counted as they come out in list order, so the failed numbers rise.
    if (Is(index, kFindings))
        ++m_nWithFindings;
    if (Is(index, kFailed)) {
        ++m_nErrors;
        AppendFailedIndex(m_failedList, int(index + 1));
    }
}

std::string CRunOrder::TakeLogText()
{
    std::string text;
    while (m_nNext < m_flags.size()) {
        const Texts& texts = TextsOf(m_nNext);
        // The header goes out once, while the entry may still run; the flag stops the next call
        // repeating it.
        if (!m_bHeaderTaken) {
            // No break is added before the very first text of the log.
            if (!m_bLogEmpty || !text.empty())
                text += kRunLogLineBreak;
            text += texts.header;
            m_bHeaderTaken = true;
        }
        if (!Is(m_nNext, kFinished))
            break;
        text += texts.verdict;
        Advance();
        m_bHeaderTaken = false;
    }
    if (!text.empty())
        m_bLogEmpty = false;
    return text;
}

std::vector<std::string> CRunOrder::TakeLines()
{
    std::vector<std::string> lines;
    // A stopped entry ends the lines, so finished entries after it never come out here.
    while (m_nNext < m_flags.size() && Is(m_nNext, kFinished) && !Is(m_nNext, kStopped)) {
        lines.push_back(TextsOf(m_nNext).header + TextsOf(m_nNext).verdict);
        Advance();
    }
    if (!lines.empty())
        m_bLogEmpty = false;
    return lines;
}

std::string CRunOrder::InProgressText() const
{
    std::string text;
    // Skips the first entry when its header is already in the log text.
    std::size_t from = m_nNext + (m_bHeaderTaken ? 1 : 0);
    for (std::size_t i = from; i < m_flags.size(); ++i)
        if (!Is(i, kFinished) && !m_texts[i - m_nNext].header.empty())
            text += kRunLogLineBreak + m_texts[i - m_nNext].header;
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
    // Stops at the first unfinished or stopped entry, unlike Verdicts, which counts them all.
    while (n < m_flags.size() && Is(n, kFinished) && !Is(n, kStopped))
        ++n;
    return n;
}

std::size_t CRunOrder::Verdicts() const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        n += Is(i, kFinished) && !Is(i, kStopped) ? 1 : 0;
    return n;
}

std::string CRunOrder::SummaryOfVerdicts() const
{
    return FormatRunSummary(int(Verdicts()), m_nErrors, m_failedList, m_nWithFindings);
}
