/*
 * Builds a one-call command line while keeping both its written and its expanded length, and
 * records how many leading files still fit under cmd's limit as each file piece is added.
 */
#include "sonorell/jobs/line_limit.h"

#include "common/ui_texts.h"

namespace sonorell {

void OneCallLine::Append(const std::wstring& piece) {
    text_ += piece;
    written_ += piece.size();
    // Each piece is whole: no %...% reference or %% spans two pieces.
    expanded_ += values_.ExpandedLength(piece);
}

void OneCallLine::Start(const std::wstring& command) {
    Append(command);
}

void OneCallLine::AddFile(const std::wstring& piece) {
    Append(piece);
    ++files_;
    // Updated only while the line fits, so it keeps the count of the last prefix that fit.
    if (Fits()) filesThatFit_ = files_;
}

std::wstring OneCallLine::TooLongMessage() const {
    return common::FormatText(common::Text(common::TextId::kCommandLineTooLong),
                              {std::to_wstring(Length()), std::to_wstring(kCmdLineLimit),
                               std::to_wstring(filesThatFit_), std::to_wstring(files_)});
}

}  // namespace sonorell
