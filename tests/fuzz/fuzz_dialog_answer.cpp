// Any bytes as the answer of the open or save dialog: the file-name buffer,
// the file-title buffer and the name offset the dialog reports. Whatever
// the buffers hold, the result is consistent: a cancelled result holds
// nothing, a chosen file's folder and name are taken from the buffer as it
// stands, and no name runs past the buffer.
#include "sonorell/dialogs/dialog_answer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using sonorell::FileDialogResult;

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// One character per byte, so a result maps back onto the buffer exactly.
std::wstring ByteWise(std::string_view bytes) {
    std::wstring out;
    for (char c : bytes) out.push_back(wchar_t(static_cast<unsigned char>(c)));
    return out;
}

void ExpectConsistent(const FileDialogResult& r, std::string_view nameBuffer) {
    if (r.selectionTooLarge && !r.cancelled) Finding("too large but not cancelled");
    if (r.cancelled) {
        if (r.fileCount != 0 || !r.fileNames.empty() || !r.folderPath.empty())
            Finding("a cancelled result holds names");
        return;
    }
    if (r.fileCount < 1 || std::size_t(r.fileCount) != r.fileNames.size())
        Finding("the count does not match the names");
    const std::wstring buffer = ByteWise(nameBuffer);
    if (buffer.compare(0, r.folderPath.size(), r.folderPath) != 0) Finding("the folder is not the buffer's start");
    std::size_t total = r.folderPath.size();
    for (const std::wstring& name : r.fileNames) {
        if (name.find(L'\0') != std::wstring::npos) Finding("a name holds a NUL");
        total += name.size();
        if (buffer.find(name) == std::wstring::npos) Finding("a name that is not in the buffer");
    }
    if (total > buffer.size()) Finding("the names run past the buffer");
}

}  // namespace

// Input: two bytes of offset (little end first), one byte that chooses the
// dialog and the length of the title buffer, then the title buffer's bytes,
// then the name buffer's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t offset = data[0] | (std::size_t(data[1]) << 8);
    const bool save = data[2] & 0x80;
    std::size_t titleLength = data[2] & 0x7F;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    titleLength = std::min(titleLength, rest.size());
    const std::string_view title = rest.substr(0, titleLength);
    const std::string_view name = rest.substr(titleLength);

    const FileDialogResult r = save ? sonorell::ParseSaveAnswer(name, offset, ByteWise)
                                    : sonorell::ParseOpenAnswer(name, title, offset, ByteWise);
    ExpectConsistent(r, name);
    if (save && !r.cancelled && r.fileCount != 1) Finding("a save answer with other than one name");
    return 0;
}
