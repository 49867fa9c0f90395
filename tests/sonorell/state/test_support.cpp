/*
 * Implements the helpers behind the store's tests: a uniquely named temporary folder that is
 * removed on destruction, raw byte access to the rig's state file, filtering of recorded profile
 * writes by section, and narrowing of wide text.
 */
#include "tests/sonorell/state/test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace sonorell::state::testing {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The clock stamp plus a process-wide atomic counter gives distinct names even for two folders
    // made within one clock tick.
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("sonorell-state-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void StoreRig::WriteStateFile(const std::string& bytes) const {
    std::ofstream out(StateFile(), std::ios::binary);
    out << bytes;
}

std::string StoreRig::ReadStateFile() const {
    std::ifstream in(StateFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the order of the calls; a key written twice appears twice.
std::vector<std::pair<std::string, std::string>> StoreRig::Written(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ProfileCall& call : recorder.writes) {
        if (call.section == section) out.emplace_back(call.key, call.value);
    }
    return out;
}

std::string Narrow(const std::wstring& ascii) {
    std::string out;
    // Each wchar_t is cut to one char, so only ASCII input keeps its characters.
    for (wchar_t c : ascii) out += static_cast<char>(c);
    return out;
}

}  // namespace sonorell::state::testing
