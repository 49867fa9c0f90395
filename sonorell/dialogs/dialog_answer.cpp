#include "sonorell/dialogs/dialog_answer.h"

#include <cstdint>
#include <limits>

namespace sonorell {
namespace {

FileDialogResult TooLarge() {
    FileDialogResult result = CancelledDialogResult();
    result.selectionTooLarge = true;
    return result;
}

bool IsCleanedAway(char c) {
    return c == ' ' || c == '\0' || c == '\r' || c == '\n';
}

// Whether the file title still holds anything once spaces, NULs, CRs and LFs
// are taken from both ends (the usual cleaning of a fixed-size text buffer).
bool TitleHasText(std::string_view title) {
    for (char c : title) {
        if (!IsCleanedAway(c)) return true;
    }
    return false;
}

// One full path: the folder is the bytes before the offset, the name the
// bytes from there up to the first NUL.
FileDialogResult SplitSinglePath(std::string_view buffer, std::size_t fileOffset, const AnsiDecoder& decode) {
    if (fileOffset == 0 || fileOffset >= buffer.size()) return TooLarge();
    const std::size_t end = buffer.find('\0', fileOffset);
    if (end == std::string_view::npos) return TooLarge();
    FileDialogResult result;
    result.cancelled = false;
    result.folderPath = decode(buffer.substr(0, fileOffset));
    result.fileNames.push_back(decode(buffer.substr(fileOffset, end - fileOffset)));
    result.fileCount = 1;
    return result;
}

FileDialogResult SplitNameList(std::string_view buffer, const AnsiDecoder& decode) {
    const std::size_t folderEnd = buffer.find('\0');
    if (folderEnd == std::string_view::npos) return TooLarge();
    FileDialogResult result;
    result.cancelled = false;
    result.folderPath = decode(buffer.substr(0, folderEnd));
    std::size_t pos = folderEnd + 1;
    for (;;) {
        if (pos >= buffer.size()) return TooLarge();  // the closing NUL is missing
        if (buffer[pos] == '\0') break;               // the double NUL: end of the list
        const std::size_t end = buffer.find('\0', pos);
        if (end == std::string_view::npos) return TooLarge();
        if (result.fileNames.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            return TooLarge();
        result.fileNames.push_back(decode(buffer.substr(pos, end - pos)));
        pos = end + 1;
    }
    result.fileCount = static_cast<std::int16_t>(result.fileNames.size());
    return result;
}

}  // namespace

FileDialogResult CancelledDialogResult() {
    return FileDialogResult{};
}

FileDialogResult ParseOpenAnswer(std::string_view nameBuffer, std::string_view titleBuffer, std::size_t fileOffset,
                                 const AnsiDecoder& decode) {
    if (TitleHasText(titleBuffer)) return SplitSinglePath(nameBuffer, fileOffset, decode);
    FileDialogResult list = SplitNameList(nameBuffer, decode);
    // A list without names is a single path whose title the dialog left
    // empty: split it at the offset rather than lose the user's choice.
    if (!list.cancelled && list.fileCount == 0) return SplitSinglePath(nameBuffer, fileOffset, decode);
    return list;
}

FileDialogResult ParseSaveAnswer(std::string_view nameBuffer, std::size_t fileOffset, const AnsiDecoder& decode) {
    return SplitSinglePath(nameBuffer, fileOffset, decode);
}

}  // namespace sonorell
