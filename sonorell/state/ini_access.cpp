#include "sonorell/state/ini_access.h"

#include <algorithm>

#include "sonorell/state/value_text.h"

namespace sonorell::state {

IniAccess::IniAccess(PrivateProfile& profile, const CodePage& codePage, StateEnvironment& environment)
    : profile_(profile), codePage_(codePage), environment_(environment) {}

std::wstring IniAccess::StateFilePath() const {
    return environment_.ProgramFolder() + L"\\" + environment_.ApplicationTitle() + L".ini";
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
    std::string bytes = profile_.GetString(codePage_.FromWide(section), codePage_.FromWide(key), kReadBufferBytes,
                                           codePage_.FromWide(path));
    // Exactly the copied text: no terminator, nothing of the rest of the
    // buffer, and no half character where a long value was cut.
    bytes.resize(codePage_.ReadBufferPrefix(bytes, kReadBufferBytes));
    return codePage_.ToWide(bytes);
}

}  // namespace sonorell::state
