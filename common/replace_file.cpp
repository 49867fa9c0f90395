/*
 * Writes bytes to a temporary beside the target, flushes and closes it, then moves it into place,
 * removing the temporary on any failure.
 */
#include "common/replace_file.h"

namespace common {

bool WriteFileReplacing(const std::string& target, std::string_view bytes, std::string& error) {
    std::string temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary, error);
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::string why;
    // Called even after a short write, so the file is closed before it is removed.
    const bool flushed = FlushToDiskAndClose(file, why);
    // why keeps the flush or close error first; a short write alone gets this text.
    if (!written && why.empty()) why = "cannot write it";
    if (written && flushed && ReplaceWithTemporary(temporary, target, why)) return true;
    RemoveTemporary(temporary);
    error = why;
    return false;
}

}  // namespace common
