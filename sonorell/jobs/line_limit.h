// cmd's limit on one line, for the jobs that give flac every file in one
// command (sector alignment, album replay gain): a longer line is not run
// as written, so such a job is refused before anything runs.
#pragma once

#include <cstddef>
#include <string>

#include "sonorell/jobs/script_values.h"

namespace sonorell {

// The characters cmd takes in one line: as the script holds it, and again
// after it has expanded the line's %...% references.
inline constexpr std::size_t kCmdLineLimit = 8191;

// A one-call line built piece by piece (the command and its options, then
// one piece per file), counting how many files fit within the limit.
class OneCallLine {
public:
    explicit OneCallLine(const ScriptValues& values) : values_(values) {}

    void Start(const std::wstring& command);
    void AddFile(const std::wstring& piece);

    const std::wstring& Text() const { return text_; }
    // The longer of the line's two lengths (written, expanded).
    std::size_t Length() const { return written_ > expanded_ ? written_ : expanded_; }
    bool Fits() const { return Length() <= kCmdLineLimit; }
    // The number of files, from the first on, whose line would fit.
    std::size_t FilesThatFit() const { return filesThatFit_; }
    std::size_t Files() const { return files_; }
    // The refusal: the line's length, the limit, and how many of the listed
    // files fit.
    std::wstring TooLongMessage() const;

private:
    void Append(const std::wstring& piece);

    const ScriptValues& values_;
    std::wstring text_;
    std::size_t written_ = 0;
    std::size_t expanded_ = 0;
    std::size_t files_ = 0;
    std::size_t filesThatFit_ = 0;
};

}  // namespace sonorell
