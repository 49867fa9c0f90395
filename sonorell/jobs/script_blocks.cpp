#include "sonorell/jobs/script_blocks.h"

#include "sonorell/jobs/batch_text.h"

namespace sonorell {

void ScriptText::Line(const std::wstring& line) {
    text_ += line;
    text_ += L"\r\n";
}

void ScriptText::Lines(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines) Line(line);
}

std::vector<std::wstring> ScriptHead(const JobEnvironment& env, ScriptValues& values) {
    return {
        L"@echo off",
        BatchBareText(env.ProgramDrive()),
        L"cd " + values.QuotedBeforeConversion(env.ProgramFolderBeforeConversion()),
    };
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
    for (bool holds : {IsWinNT4(v), IsWin2000(v), IsWinXP(v) || IsWinNTAfterXP(v)}) {
        if (holds) lines.push_back(bare());
    }
    return lines;
}

std::wstring SeparatorLine() {
    return L"echo " + std::wstring(79, L'-');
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
