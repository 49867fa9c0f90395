/*
 * Stores log text as two pieces, each a UTF-8 string with the offsets where its lines after the
 * first begin, and presents them as one sequence of lines. The tail's first line continues the
 * log's open last line, so index open, the log's count of starts, joins both. The offsets let any
 * line be cut out without scanning.
 */
#include "checkwyn/window/log_lines.h"

void CLogLines::Piece::Assign(std::string_view more)
{
    text.clear();
    starts.clear();
    Add(more);
}

void CLogLines::Piece::Add(std::string_view more)
{
    const std::size_t base = text.size();
    text.append(more);
    // Only the added text is scanned. For base 5 and more "a\nb", the one new start is 5+1+1 = 7.
    for (std::size_t at = more.find('\n'); at != std::string_view::npos; at = more.find('\n', at + 1))
        starts.push_back(base + at + 1);
}

std::string_view CLogLines::Piece::Line(std::size_t i) const
{
    const std::size_t begin = i == 0 ? 0 : starts[i - 1];
    // A line before the last ends one byte before the next start, which drops its "\n". The last
    // line runs to the text's end.
    std::size_t end = i < starts.size() ? starts[i] - 1 : text.size();
    // A line ends with "\n", and a "\r" before it belongs to the end too.
    if (i < starts.size() && end > begin && text[end - 1] == '\r')
        --end;
    return std::string_view(text).substr(begin, end - begin);
}

CLogLines::CLogLines() = default;

void CLogLines::Replace(std::string_view text)
{
    m_log.Assign(text);
}

void CLogLines::Append(std::string_view text)
{
    m_log.Add(text);
}

void CLogLines::SetTail(std::string_view text)
{
    m_tail.Assign(text);
}

std::size_t CLogLines::LineCount() const
{
    // Each start adds one line beyond the single line the pieces always make together. For
    // example, "a\n" plus "b" has starts {2} and {}, which gives 2 lines, "a" and "b".
    return m_log.starts.size() + m_tail.starts.size() + 1;
}

std::string CLogLines::Line(std::size_t i) const
{
    const std::size_t open = m_log.starts.size();
    if (i < open)
        return std::string(m_log.Line(i));
    if (i == open)
        return std::string(m_log.Line(open)) + std::string(m_tail.Line(0));
    return std::string(m_tail.Line(i - open));
}

std::size_t CLogLines::LineBytes(std::size_t i) const
{
    const std::size_t open = m_log.starts.size();
    if (i < open)
        return m_log.Line(i).size();
    if (i == open)
        return m_log.Line(open).size() + m_tail.Line(0).size();
    return m_tail.Line(i - open).size();
}

std::string CLogLines::Text() const
{
    return m_log.text + m_tail.text;
}

std::string CLogLines::Lines(std::size_t first, std::size_t last) const
{
    std::string out;
    // LineCount bounds last, so a range past the end stops at the final line.
    for (std::size_t i = first; i <= last && i < LineCount(); ++i) {
        if (i != first)
            out += "\r\n";
        out += Line(i);
    }
    return out;
}
