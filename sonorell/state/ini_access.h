// The state file and the store's three small operations on it: one value
// written, one value read, one flag read. Text is wide here and goes to the
// file in the code page; every call is one self-contained profile call.
#pragma once

#include <functional>
#include <string>

#include "sonorell/state/code_page.h"
#include "sonorell/state/private_profile.h"
#include "sonorell/state/property_value.h"
#include "sonorell/state/state_environment.h"

namespace sonorell::state {

inline const std::wstring kFormDataSection = L"Form Data";
inline const std::wstring kControlDataSection = L"Control Data";

// The first read buffer's size, in units of the file (bytes of an ANSI
// file, UTF-16 units of a Unicode one): enough for nearly every value in
// one call. A value that fills it is read again with a larger buffer, up
// to kLongestReadUnits, so a long path (an output folder of 300
// characters, say) comes back whole: a cut one would send the outputs to
// a folder the user never named.
constexpr std::size_t kReadBufferBytes = 255;
constexpr std::size_t kLongestReadUnits = 64 * 1024;

class IniAccess {
public:
    IniAccess(PrivateProfile& profile, const CodePage& codePage, StateEnvironment& environment);

    // Program folder, "\", application title, ".ini".
    std::wstring StateFilePath() const;
    // An empty file name stands for the state file.
    std::wstring FileOrStateFile(const std::wstring& file) const;

    // false when the value did not reach the file.
    bool WriteIniValue(const std::wstring& section, const std::wstring& key, const PropertyValue& value,
                       const std::wstring& file);
    std::wstring ReadIniValue(const std::wstring& section, const std::wstring& key, const std::wstring& file);
    // Reads from the file it is handed: an empty name reads nothing and
    // gives false.
    bool ReadIniFlag(const std::wstring& section, const std::wstring& key, const std::wstring& file);

    // The store passes a failed write over, so that one refused key does not
    // stop the rest of a save. The owner learns of it here instead: the
    // handler runs on the first failed write only, with the file's path,
    // so a save of many keys into a read-only file tells the user once.
    using WriteFailureHandler = std::function<void(const std::wstring& file)>;
    void OnFirstWriteFailure(WriteFailureHandler handler) { onWriteFailure_ = std::move(handler); }
    // Whether any write has failed since this access was made.
    bool WriteFailed() const { return writeFailed_; }

    wchar_t DecimalMark() const { return environment_.DecimalMark(); }
    StateEnvironment& Environment() { return environment_; }

private:
    std::wstring ReadFrom(const std::wstring& section, const std::wstring& key, const std::wstring& path);

    PrivateProfile& profile_;
    const CodePage& codePage_;
    StateEnvironment& environment_;
    WriteFailureHandler onWriteFailure_;
    bool writeFailed_ = false;
};

}  // namespace sonorell::state
