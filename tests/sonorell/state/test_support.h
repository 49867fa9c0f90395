// Shared pieces of the store's tests: a temporary program folder, a
// profile that records the calls made through it, a Latin-1 code page,
// and a ready-made store over our own INI file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sonorell/state/code_page.h"
#include "sonorell/state/ini_access.h"
#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/state_environment.h"
#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state::testing {

// A folder of its own under the temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The folder as the store names it.
    std::wstring Wide() const { return path_.wstring(); }

private:
    std::filesystem::path path_;
};

struct ProfileCall {
    std::string section;
    std::string key;
    std::string value;  // written value; empty for reads
    bool operator==(const ProfileCall& o) const { return section == o.section && key == o.key && value == o.value; }
};

// Passes every call on and keeps a list of the writes and the reads.
class RecordingProfile : public PrivateProfile {
public:
    explicit RecordingProfile(PrivateProfile& inner) : inner_(inner) {}
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& path) override {
        writes.push_back({section, key, value});
        paths.push_back(path);
        return inner_.WriteString(section, key, value, path);
    }
    std::string GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                          const std::string& path) override {
        reads.push_back({section, key, ""});
        paths.push_back(path);
        bufferSizes.push_back(bufferSize);
        return inner_.GetString(section, key, bufferSize, path);
    }
    std::vector<ProfileCall> writes;
    std::vector<ProfileCall> reads;
    std::vector<std::string> paths;
    std::vector<std::size_t> bufferSizes;

private:
    PrivateProfile& inner_;
};

// ISO 8859-1: what it cannot hold becomes "?", as an ANSI page does.
class Latin1CodePage : public CodePage {
public:
    std::string FromWide(const std::wstring& text) const override {
        std::string out;
        for (wchar_t c : text) out += (static_cast<unsigned long>(c) < 0x100) ? static_cast<char>(c) : '?';
        return out;
    }
    std::wstring ToWide(const std::string& bytes) const override {
        std::wstring out;
        for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return out;
    }
    std::size_t WholeCharacterPrefix(const std::string& bytes) const override { return bytes.size(); }
};

// The store over our own INI file in a temporary program folder, the
// calls recorded. Text goes to the file as UTF-8.
struct StoreRig {
    StoreRig() : environment(folder.Wide(), L"Sonorell"), recorder(file), ini(recorder, codePage, environment) {}
    std::filesystem::path StateFile() const { return folder.path() / "Sonorell.ini"; }
    // Writes a state file with these bytes.
    void WriteStateFile(const std::string& bytes) const;
    std::string ReadStateFile() const;
    // The written keys of one section, in the order of the calls.
    std::vector<std::pair<std::string, std::string>> Written(const std::string& section) const;

    TempFolder folder;
    FixedStateEnvironment environment;
    IniFileProfile file;
    RecordingProfile recorder;
    Utf8CodePage codePage;
    IniAccess ini;
};

std::string Narrow(const std::wstring& ascii);

}  // namespace sonorell::state::testing
