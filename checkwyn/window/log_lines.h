// The text of the window's log, kept as lines: the run log, which only
// grows (or is replaced as a whole), and after it the lines of the files
// being checked now, which are replaced as a whole. Lines end with "\r\n";
// the last line has no end. Text is kept in UTF-8 as the run writes it, so
// a log of a million files costs its bytes and one offset per line, and
// taking a batch costs no more than scanning it for line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CLogLines {
public:
    CLogLines();

    // The run log becomes text (what follows it stays).
    void Replace(std::string_view text);
    // Text is added to the run log's end, before what follows it.
    void Append(std::string_view text);
    // What follows the run log (the files being checked now).
    void SetTail(std::string_view text);

    // At least 1: an empty log is one empty line, as in an edit box.
    std::size_t LineCount() const;
    // Line i without its end.
    std::string Line(std::size_t i) const;
    // The length of line i in bytes, without its end.
    std::size_t LineBytes(std::size_t i) const;
    // The whole text, line ends included.
    std::string Text() const;
    // Lines first..last (inclusive) joined by "\r\n", as copied.
    std::string Lines(std::size_t first, std::size_t last) const;
    // Lines before this one are final: only Replace changes them (the
    // run log's open last line and what follows it can change).
    std::size_t FinalLines() const { return m_log.starts.size(); }

private:
    struct Piece {
        std::string text;
        // Where each line after the first starts.
        std::vector<std::size_t> starts;
        void Assign(std::string_view text);
        void Add(std::string_view more);
        std::string_view Line(std::size_t i) const; // i in [0, starts.size()]
    };
    Piece m_log;
    Piece m_tail;
};
