// The file operations the tagger needs, apart from how a platform does
// them: the real ones (file_access_posix.cpp, file_access_win32.cpp), or a
// test's, which can make a write fail part way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace tag {

// Where a rewritten file goes before it replaces the original.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Write(const void* data, std::size_t size) = 0;
    // Flushes to the disk and closes; false when anything failed.
    virtual bool Close() = 0;
};

// An open file (read, or read and update in place).
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // The paths are UTF-8. Errors come back as a short English text.
    virtual bool IsReadOnly(const std::string& path) = 0;
    virtual FilePtr OpenForUpdate(const std::string& path, std::string& error) = 0;
    // A new, empty file in the folder of `beside`, under a name no other
    // file has; its path in `tempPath`. These three are the system's own
    // (common/replace_file.h) unless a test's files say otherwise.
    virtual std::unique_ptr<Sink> CreateTempBeside(const std::string& beside, std::string& tempPath,
                                                   std::string& error);
    virtual bool Replace(const std::string& tempPath, const std::string& target, std::string& error);
    virtual void Remove(const std::string& path);
};

// The real file system of this platform.
FileAccess& SystemFiles();

// Writes a new version of `path` with `write` into a temporary file beside
// it and, once all of it is on the disk, closes `original` and puts the new
// file in its place. On any failure the temporary file is removed, the
// original stays as it was, and `error` says why (`write` sets it for its
// own failures).
bool RewriteThroughTemp(FileAccess& files, const std::string& path, FilePtr& original,
                        const std::function<bool(Sink&)>& write, std::string& error);

// Seeking and telling with 64-bit offsets on every platform.
int Seek64(std::FILE* f, std::int64_t offset, int whence);
std::int64_t Tell64(std::FILE* f);

// A sink over a stdio file that it owns.
class StdioSink : public Sink {
public:
    explicit StdioSink(std::FILE* f) : file_(f) {}
    ~StdioSink() override;
    bool Write(const void* data, std::size_t size) override;
    bool Close() override;

private:
    std::FILE* file_;
};

}  // namespace tag
