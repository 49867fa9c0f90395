#include "sonorell/ui/marks_sweep.h"

#include <cwctype>
#include <sstream>

namespace sonorell::ui {
namespace {

constexpr char kWindowWord[] = "window";
constexpr char kScriptWord[] = "script";

bool AllDigits(const std::wstring& text) {
    if (text.empty()) return false;
    for (wchar_t c : text) {
        if (!std::iswdigit(c)) return false;
    }
    return true;
}

}  // namespace

std::string MarksOwnerLine(bool script, unsigned long id, unsigned long long started) {
    return std::string(script ? kScriptWord : kWindowWord) + " " + std::to_string(id) + " " + std::to_string(started) +
           "\r\n";
}

MarksOwner ParseMarksOwner(const std::string& text) {
    MarksOwner owner;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, rest;
        MarksUser user;
        if (!(fields >> word >> user.id >> user.started) || (fields >> rest)) continue;
        user.named = true;
        if (word == kWindowWord) owner.window = user;
        if (word == kScriptWord) owner.script = user;
    }
    return owner;
}

bool IsMarksFolderFile(const std::wstring& name) {
    if (name == kMarksOwnerFile) return true;
    for (const std::wstring ending : {L".ok", L".failed"}) {
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return AllDigits(name.substr(0, name.size() - ending.size()));
    }
    return false;
}

bool MarksFolderLeftOver(const MarksFolderFacts& facts) {
    if (facts.windowRunning) return false;
    if (facts.owner.script.named) return !facts.scriptRunning;
    return facts.olderThanADay;
}

}  // namespace sonorell::ui
