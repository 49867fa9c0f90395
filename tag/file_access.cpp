/*
 * Provides 64-bit seek and tell on both platforms, and default temporary-file, replace and remove
 * steps built on common/replace_file.h. It also provides RewriteThroughTemp, which writes the new
 * content into a temporary file, closes that file to the disk, then closes the original and only
 * then swaps the two. StdioSink owns the temporary file's FILE and closes it once, in Close, or
 * else in its destructor.
 */
#include "tag/file_access.h"

#include "common/replace_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tag {

int Seek64(std::FILE* f, std::int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(f, offset, whence);
#else
    return fseeko(f, static_cast<off_t>(offset), whence);
#endif
}

std::int64_t Tell64(std::FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<std::int64_t>(ftello(f));
#endif
}

std::unique_ptr<Sink> FileAccess::CreateTempBeside(const std::string& beside, std::string& tempPath,
                                                   std::string& error) {
    std::string why;
    std::FILE* f = common::CreateTemporaryBeside(beside, tempPath, why);
    if (f == nullptr) {
        // The library's own reason follows this fixed prefix, so the caller sees both what failed
        // and why.
        error = "cannot create a temporary file beside it: " + why;
        return nullptr;
    }
    return std::make_unique<StdioSink>(f);
}

bool FileAccess::Replace(const std::string& tempPath, const std::string& target, std::string& error) {
    std::string why;
    if (common::ReplaceWithTemporary(tempPath, target, why)) return true;
    error = "cannot replace it: " + why;
    return false;
}

void FileAccess::Remove(const std::string& path) {
    common::RemoveTemporary(path);
}

bool RewriteThroughTemp(FileAccess& files, const std::string& path, FilePtr& original,
                        const std::function<bool(Sink&)>& write, std::string& error) {
    std::string tempPath;
    std::unique_ptr<Sink> sink = files.CreateTempBeside(path, tempPath, error);
    if (!sink) return false;
    const bool written = write(*sink);
    const bool closed = sink->Close();
    // When write fails it has already set error, and that text is kept. Only a good write with a
    // failed close gets its own text here.
    if (!written || !closed) {
        if (written) error = "cannot finish the new file";
        files.Remove(tempPath);
        return false;
    }
    original.reset();  // the original must be closed before it is replaced
    if (!files.Replace(tempPath, path, error)) {
        // The original is closed by now but unchanged, and the temporary file is removed so none
        // is left behind.
        files.Remove(tempPath);
        return false;
    }
    return true;
}

StdioSink::~StdioSink() {
    if (file_) std::fclose(file_);
}

bool StdioSink::Write(const void* data, std::size_t size) {
    return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool StdioSink::Close() {
    if (!file_) return false;
    std::string error;
    // The reason from FlushToDiskAndClose is dropped, because callers give their own text. file_
    // is cleared whatever the result, so the destructor does not close it again.
    const bool ok = common::FlushToDiskAndClose(file_, error);
    file_ = nullptr;
    return ok;
}

}  // namespace tag
