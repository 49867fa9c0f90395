#include "sonorell/jobs/script_blocks.h"

#include "common/ui_texts.h"
#include "sonorell/jobs/batch_text.h"

namespace sonorell {

bool HasCmdOf2000(const VersionRecord& v) {
    return IsWin2000(v) || IsWinXP(v) || IsWinNTAfterXP(v);
}

void ScriptText::Line(const std::wstring& line) {
    text_ += line;
    text_ += L"\r\n";
}

void ScriptText::Lines(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines) Line(line);
}

std::vector<std::wstring> ScriptStart(const VersionRecord& v) {
    if (HasCmdOf2000(v)) return {L"@echo off", L"setlocal DisableDelayedExpansion"};
    return {L"@echo off"};
}

bool IsNetworkPath(const std::wstring& path) {
    return path.rfind(L"\\\\", 0) == 0;
}

std::vector<std::wstring> ScriptHead(const JobEnvironment& env, ScriptValues& values) {
    std::vector<std::wstring> lines = ScriptStart(env.version);
    const std::wstring& folder = env.ProgramFolderBeforeConversion();
    const VersionRecord& v = env.version;
    if (IsNetworkPath(env.programFolder) && HasCmdOf2000(v)) {
        lines.push_back(L"pushd " + values.QuotedBeforeConversion(folder));
        return lines;
    }
    lines.push_back(BatchBareText(env.ProgramDrive()));
    lines.push_back(L"cd " + values.QuotedBeforeConversion(folder));
    return lines;
}

std::vector<std::wstring> ToolPathLines(const JobEnvironment& env, ScriptValues& values) {
    std::vector<std::wstring> lines;
    const VersionRecord& v = env.version;
    const std::wstring& folder = env.ProgramFolderBeforeConversion();
    // Asked only for a line that is written: a variable no line refers to
    // would still make the script check its job id.
    const auto quoted = [&] { return L"path=%path%;" + values.QuotedBeforeConversion(folder); };
    const auto bare = [&] {
        return ScriptValues::InlineBeforeConversion(folder) ? L"path=%path%;" + BatchBareText(folder) : quoted();
    };
    for (bool holds : {IsWin95(v), IsWin98OrLater(v), IsWinME(v)}) {
        if (holds) lines.push_back(quoted());
    }
    if (IsWinNT4(v)) lines.push_back(bare());
    if (HasCmdOf2000(v)) {
        // The folder without the quotes QuotedBeforeConversion puts round it.
        const std::wstring inner = values.QuotedBeforeConversion(folder);
        lines.push_back(L"set \"PATH=%PATH:\"=%;" + inner.substr(1, inner.size() - 2) + L"\"");
    }
    return lines;
}

std::wstring ScriptWords(std::initializer_list<common::TextId> ids, ScriptHost& host) {
    auto join = [&](int language) {
        std::wstring words;
        for (common::TextId id : ids) words += (words.empty() ? L"" : L" ") + common::TextIn(language, id);
        return words;
    };
    const std::wstring words = join(common::CurrentLanguage());
    return host.CarriesExactly(words) ? words : join(common::FallbackLanguage());
}

std::wstring SeparatorLine() {
    return L"echo " + runparts::SeparatorDashes();
}

std::wstring JobScriptPath(const JobEnvironment& env) {
    return env.programFolder + L"\\" + kJobScriptName;
}

std::wstring JobScriptWin2DosLine() {
    return L"win2dos " + kJobScriptName;
}

std::wstring ClosingPause(const VersionRecord& version) {
    std::wstring text;
    for (bool holds : {IsWin2000(version), IsWinXP(version) || IsWinNTAfterXP(version), IsWinNT4(version)}) {
        if (!holds) continue;
        if (!text.empty()) text += L"\r\n";
        text += L"echo.\r\npause";
    }
    return text;
}

std::wstring Win2DosLine(const std::wstring& scriptPath, ScriptValues& values) {
    return L"win2dos " + values.QuotedBeforeConversion(scriptPath);
}

}  // namespace sonorell
