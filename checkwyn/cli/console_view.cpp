/*
 * Writes log lines to standard output and keeps one progress line on standard error, redrawn after
 * a carriage return; printing lines or ending the run first blanks it.
 */
#include "checkwyn/cli/console_view.h"

#include "checkwyn/cli/cli_platform.h"

void CConsoleView::ShowLines(const std::vector<std::string>& lines)
{
    ClearProgressLine();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    CliWriteOut(text);
    CliFlushOut();
}

void CConsoleView::ShowFiles(std::size_t nDone, std::size_t nTotal, const std::string& current)
{
    if (!m_bProgressLine)
        return;
    std::string text = "[" + std::to_string(nDone) + "/" + std::to_string(nTotal) + "] " + current;
    if (text.size() > kWidth)
        text = text.substr(0, kWidth - 3) + "...";
    const std::size_t shown = text.size();
    // Spaces cover the tail of a longer earlier line, e.g. 30 characters after 40 get 10 spaces.
    if (shown < m_nShown)
        text.append(m_nShown - shown, ' ');
    CliWriteErr("\r" + text);
    m_nShown = shown;
}

void CConsoleView::RunEnded(const RunTotals& totals)
{
    ClearProgressLine();
    m_totals = totals;
}

void CConsoleView::ClearProgressLine()
{
    if (!m_bProgressLine || m_nShown == 0)
        return;
    CliWriteErr("\r" + std::string(m_nShown, ' ') + "\r");
    m_nShown = 0;
}
