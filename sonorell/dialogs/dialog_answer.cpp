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

template <typename Char>
bool IsCleanedAway(Char c) {
    return c == Char(' ') || c == Char('\0') || c == Char('\r') || c == Char('\n');
}

// Whether the file title still holds anything once spaces, NULs, CRs and LFs
// are taken from both ends (the usual cleaning of a fixed-size text buffer).
template <typename Char>
bool TitleHasText(std::basic_string_view<Char> title) {
    for (Char c : title) {
        if (!IsCleanedAway(c)) return true;
    }
    return false;
}

// One full path: the folder is the units before the offset, the name the
// units from there up to the first NUL.
template <typename Char, typename Decode>
FileDialogResult SplitSinglePath(std::basic_string_view<Char> buffer, std::size_t fileOffset, const Decode& decode) {
    if (fileOffset == 0 || fileOffset >= buffer.size()) return TooLarge();
    const std::size_t end = buffer.find(Char('\0'), fileOffset);
    if (end == std::basic_string_view<Char>::npos) return TooLarge();
    FileDialogResult result;
    result.cancelled = false;
    result.folderPath = decode(buffer.substr(0, fileOffset));
    result.fileNames.push_back(decode(buffer.substr(fileOffset, end - fileOffset)));
    result.fileCount = 1;
    return result;
}

template <typename Char, typename Decode>
FileDialogResult SplitNameList(std::basic_string_view<Char> buffer, const Decode& decode) {
    const std::size_t folderEnd = buffer.find(Char('\0'));
    if (folderEnd == std::basic_string_view<Char>::npos) return TooLarge();
    FileDialogResult result;
    result.cancelled = false;
    result.folderPath = decode(buffer.substr(0, folderEnd));
    std::size_t pos = folderEnd + 1;
    for (;;) {
        if (pos >= buffer.size()) return TooLarge();  // the closing NUL is missing
        if (buffer[pos] == Char('\0')) break;         // the double NUL: end of the list
        const std::size_t end = buffer.find(Char('\0'), pos);
        if (end == std::basic_string_view<Char>::npos) return TooLarge();
        if (result.fileNames.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            return TooLarge();
        result.fileNames.push_back(decode(buffer.substr(pos, end - pos)));
        pos = end + 1;
    }
    result.fileCount = static_cast<std::int16_t>(result.fileNames.size());
    return result;
}

template <typename Char, typename Decode>
FileDialogResult OpenAnswer(std::basic_string_view<Char> nameBuffer, std::basic_string_view<Char> titleBuffer,
                            std::size_t fileOffset, const Decode& decode) {
    if (TitleHasText(titleBuffer)) return SplitSinglePath(nameBuffer, fileOffset, decode);
    FileDialogResult list = SplitNameList(nameBuffer, decode);
    // A list without names is a single path whose title the dialog left
    // empty: split it at the offset rather than lose the user's choice.
    if (!list.cancelled && list.fileCount == 0) return SplitSinglePath(nameBuffer, fileOffset, decode);
    return list;
}

std::wstring AsIs(std::wstring_view text) {
    return std::wstring(text);
}

}  // namespace

FileDialogResult CancelledDialogResult() {
    return FileDialogResult{};
}

FileDialogResult ParseOpenAnswer(std::string_view nameBuffer, std::string_view titleBuffer, std::size_t fileOffset,
                                 const AnsiDecoder& decode) {
    return OpenAnswer(nameBuffer, titleBuffer, fileOffset, decode);
}

FileDialogResult ParseSaveAnswer(std::string_view nameBuffer, std::size_t fileOffset, const AnsiDecoder& decode) {
    return SplitSinglePath(nameBuffer, fileOffset, decode);
}

FileDialogResult ParseOpenAnswer(std::wstring_view nameBuffer, std::wstring_view titleBuffer, std::size_t fileOffset) {
    return OpenAnswer(nameBuffer, titleBuffer, fileOffset, AsIs);
}

FileDialogResult ParseSaveAnswer(std::wstring_view nameBuffer, std::size_t fileOffset) {
    return SplitSinglePath(nameBuffer, fileOffset, AsIs);
}

}  // namespace sonorell
