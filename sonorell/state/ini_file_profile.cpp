#include "sonorell/state/ini_file_profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/replace_file.h"
#include "sonorell/state/ini_text.h"

namespace sonorell::state {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Lines of a file, each cut to the line limit.
class BoundedLineReader {
public:
    explicit BoundedLineReader(std::FILE* file) : file_(file) {}

    bool Next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == filled_) {
                filled_ = std::fread(chunk_, 1, sizeof chunk_, file_);
                pos_ = 0;
                if (filled_ == 0) return any;
            }
            any = true;
            const char* start = chunk_ + pos_;
            const char* feed = static_cast<const char*>(std::memchr(start, '\n', filled_ - pos_));
            std::size_t length = feed ? static_cast<std::size_t>(feed - start) : filled_ - pos_;
            std::size_t room = IniFileProfile::kLineLimit - std::min(line.size(), IniFileProfile::kLineLimit);
            line.append(start, std::min(length, room));
            pos_ += length;
            if (feed) {
                ++pos_;
                return true;
            }
        }
    }

private:
    std::FILE* file_;
    char chunk_[16 * 1024];
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
};

// False when the file cannot be opened (errno tells why) or read whole.
bool ReadWholeFile(const std::string& path, std::string& text) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    errno = 0;
    char chunk[64 * 1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, got);
    if (std::ferror(file.get())) {
        if (errno == 0 || errno == ENOENT) errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

bool IniFileProfile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) {
    if (path.empty()) return false;
    std::string local = LocalFilePath(path);
    std::string text;
    // A file we cannot read whole is left alone rather than replaced by a
    // shorter one; only a file that is not there starts empty.
    errno = 0;
    if (!ReadWholeFile(local, text) && errno != ENOENT) return false;
    // A file that cannot be replaced (read-only, locked) keeps its old text.
    std::string why;
    return common::WriteFileReplacing(ReplaceableFilePath(local), ini::WithValue(text, section, key, value), why);
}

std::string IniFileProfile::GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                                      const std::string& path) {
    if (bufferSize == 0 || path.empty()) return std::string();
    File file(std::fopen(LocalFilePath(path).c_str(), "rb"));
    if (!file) return std::string();
    auto reader = std::make_unique<BoundedLineReader>(file.get());
    std::optional<std::string> value =
        ini::FindValue([&reader](std::string& line) { return reader->Next(line); }, section, key);
    if (!value) return std::string();
    std::string result = value->substr(0, value->find('\0'));
    if (result.size() > bufferSize - 1) result.resize(bufferSize - 1);
    return result;
}

}  // namespace sonorell::state
