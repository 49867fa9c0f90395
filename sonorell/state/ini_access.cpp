#include "sonorell/state/ini_access.h"

#include <algorithm>

#include "common/state_file_name.h"
#include "sonorell/state/value_text.h"

namespace sonorell::state {

IniAccess::IniAccess(PrivateProfile& profile, const CodePage& codePage, StateEnvironment& environment)
    : profile_(profile), codePage_(codePage), environment_(environment) {}

std::wstring IniAccess::StateFilePath() const {
    return environment_.ProgramFolder() + L"\\" + common::StateFileName(environment_.ApplicationTitle());
}

std::wstring IniAccess::FileOrStateFile(const std::wstring& file) const {
    return file.empty() ? StateFilePath() : file;
}

bool IniAccess::WriteIniValue(const std::wstring& section, const std::wstring& key, const PropertyValue& value,
                              const std::wstring& file) {
    std::wstring text = ValueText(value, environment_.DecimalMark());
    const std::wstring path = FileOrStateFile(file);
    if (profile_.WriteString(codePage_.FromWide(section), codePage_.FromWide(key), codePage_.FromWide(text),
                             codePage_.FromWide(path))) {
        return true;
    }
    const bool first = !writeFailed_;
    writeFailed_ = true;
    if (first && onWriteFailure_) onWriteFailure_(path);
    return false;
}

std::wstring IniAccess::ReadIniValue(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    return ReadFrom(section, key, FileOrStateFile(file));
}

bool IniAccess::ReadIniFlag(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    if (file.empty()) return false;
    return FlagFromText(ReadFrom(section, key, file));
}

std::wstring IniAccess::ReadFrom(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
    const std::string sectionBytes = codePage_.FromWide(section);
    const std::string keyBytes = codePage_.FromWide(key);
    const std::string pathBytes = codePage_.FromWide(path);
    for (std::size_t size = kReadBufferBytes;; size = std::min(size * 4, kLongestReadUnits)) {
        std::string bytes = profile_.GetString(sectionBytes, keyBytes, size, pathBytes);
        // Exactly the copied text: no terminator, nothing of the rest of the
        // buffer, and no half character where a long value was cut.
        bytes.resize(codePage_.ReadBufferPrefix(bytes, size));
        // A cut value fills the buffer to its last unit, or to the one
        // before where a character did not fit whole; a value that a
        // buffer two units shorter would hold as well was not cut. A
        // profile that counts bytes where the code page counts wider units
        // cuts at fewer characters: a value within a few bytes of the
        // buffer's size is read again too.
        const bool whole = codePage_.ReadBufferPrefix(bytes, size - 2) == bytes.size() && bytes.size() + 4 < size;
        if (whole || size == kLongestReadUnits) return codePage_.ToWide(bytes);
    }
}

}  // namespace sonorell::state
