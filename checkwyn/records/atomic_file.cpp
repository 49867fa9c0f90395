/*
 * Writes files through common/replace_file. The bytes go to a temporary file beside the target,
 * which is flushed and then takes the target's place. Every failure is reported as the UTF-8 path
 * followed by the reason. ReplaceFileStreamed does the same for contents handed over piece by
 * piece, and CanReplaceFile tries only the first step and removes its file again.
 */
#include "checkwyn/records/atomic_file.h"

#include "checkwyn/core/long_path.h"
#include "common/replace_file.h"

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string why;
    if (common::WriteFileReplacing(SystemPath(path), bytes, why))
        return true;
    error = path + ": " + why;
    return false;
}

bool ReplaceFileStreamed(const std::string& path,
                         const std::function<void(const std::function<void(std::string_view)>&)>& produce,
                         std::string& error)
{
    std::string temporary, why;
    std::FILE* file = common::CreateTemporaryBeside(SystemPath(path), temporary, why);
    if (file == nullptr) {
        error = path + ": " + why;
        return false;
    }
    // Gathered into writes of a megabyte: the pieces are a few hundred bytes.
    constexpr std::size_t kWriteBytes = 1 << 20;
    std::string buffer;
    buffer.reserve(kWriteBytes);
    bool bWritten = true;
    // After a failed write the buffer is still cleared, so memory stays bounded while produce goes
    // on, and no further writes are tried.
    const auto writeOut = [&] {
        if (bWritten && !buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
            bWritten = false;
        buffer.clear();
    };
    produce([&](std::string_view piece) {
        buffer += piece;
        if (buffer.size() >= kWriteBytes)
            writeOut();
    });
    writeOut();
    const bool bFlushed = common::FlushToDiskAndClose(file, why);
    // A failed write followed by a successful flush leaves why empty, hence the general reason.
    if (!bWritten && why.empty())
        why = "cannot write it";
    if (bWritten && bFlushed && common::ReplaceWithTemporary(temporary, SystemPath(path), why))
        return true;
    // Also reached when the final replacement fails.
    common::RemoveTemporary(temporary);
    error = path + ": " + why;
    return false;
}

bool CanReplaceFile(const std::string& path, std::string& error)
{
    // A folder is refused before any probe is made beside it.
    if (IsFolder(path)) {
        error = path + ": is a folder";
        return false;
    }
    std::string temporary, why;
    std::FILE* probe = common::CreateTemporaryBeside(SystemPath(path), temporary, why);
    if (probe == nullptr) {
        error = path + ": " + why;
        return false;
    }
    std::fclose(probe);
    common::RemoveTemporary(temporary);
    return true;
}
