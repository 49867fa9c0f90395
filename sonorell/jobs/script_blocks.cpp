/*
 * Builds the text of a batch script and the blocks of lines that several jobs share. ScriptText
 * gathers the lines, each ending in CR LF. The other functions return lines or pieces of lines for
 * it: ScriptStart and ScriptHead open a script, the path functions choose between the script
 * folder and the program or temporary folder, and ClosingPause ends it. Names inside lines go
 * through the ScriptValues passed in: lines that run before the conversion use its
 * BeforeConversion forms, the other lines use Quoted. That object gathers every variable the lines
 * refer to.
 */
#include "sonorell/jobs/script_blocks.h"

#include "common/ui_texts.h"
#include "sonorell/jobs/batch_text.h"

namespace sonorell {

bool HasCmdOf2000(const VersionRecord& v) {
    return IsWin2000(v) || IsWinXP(v) || IsWinNTAfterXP(v);
}

// Raw adds text without a break. The closing pause uses it, so a script can end without a trailing
// CR LF.
void ScriptText::Line(const std::wstring& line) {
    text_ += line;
    text_ += L"\r\n";
}

void ScriptText::Lines(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines) Line(line);
}

std::vector<std::wstring> ScriptStart(const VersionRecord& v) {
    // The setlocal line has to stay second, right after "@echo off". WithJobCheck looks for this
    // exact text at that place and puts its check after it.
    if (HasCmdOf2000(v)) return {L"@echo off", L"setlocal DisableDelayedExpansion"};
    return {L"@echo off"};
}

bool IsNetworkPath(const std::wstring& path) {
    // rfind with position 0 is a prefix test: "\\server\share" is true, "C:\Music" is false.
    return path.rfind(L"\\\\", 0) == 0;
}

std::vector<std::wstring> ScriptHead(const JobEnvironment& env, ScriptValues& values) {
    std::vector<std::wstring> lines = ScriptStart(env.version);
    const std::wstring& folder = env.ProgramFolderBeforeConversion();
    const VersionRecord& v = env.version;
    // The test reads programFolder itself, but the line names the before-conversion form. On a cmd
    // older than 2000, a network folder falls through to the drive and cd lines.
    if (IsNetworkPath(env.programFolder) && HasCmdOf2000(v)) {
        lines.push_back(L"pushd " + values.QuotedBeforeConversion(folder));
        return lines;
    }
    // cd without /d changes only the current folder of its drive, so the drive line has to switch
    // drives first.
    lines.push_back(BatchBareText(env.ProgramDrive()));
    lines.push_back(L"cd " + values.QuotedBeforeConversion(folder));
    return lines;
}

std::wstring ScriptWords(std::initializer_list<common::TextId> ids, ScriptHost& host) {
    auto join = [&](int language) {
        std::wstring words;
        // The texts are joined with single spaces, with none before the first.
        for (common::TextId id : ids) words += (words.empty() ? L"" : L" ") + common::TextIn(language, id);
        return words;
    };
    const std::wstring words = join(common::CurrentLanguage());
    // The whole joined text is tested at once. If one word cannot be carried, every word comes in
    // the fallback language.
    return host.CarriesExactly(words) ? words : join(common::FallbackLanguage());
}

std::wstring SeparatorLine() {
    return L"echo " + runparts::SeparatorDashes();
}

std::wstring JobScriptPath(const JobEnvironment& env) {
    // scriptFolder is joined with no backslash of its own, so it is taken to end with one.
    // programFolder gets one added.
    if (env.scriptFolder.empty()) return env.programFolder + L"\\" + kJobScriptName;
    return env.scriptFolder + kJobScriptName;
}

std::wstring JobScriptPathBeforeConversion(const JobEnvironment& env) {
    if (env.scriptFolder.empty()) return env.ProgramFolderBeforeConversion() + L"\\" + kJobScriptName;
    return env.ScriptFolderBeforeConversion() + kJobScriptName;
}

std::wstring JobScriptWin2DosLine(const JobEnvironment& env, ScriptValues& values) {
    // The bare name works here because ScriptHead has already moved into the program folder.
    if (env.scriptFolder.empty()) return L"win2dos " + kJobScriptName;
    return L"win2dos " + values.QuotedBeforeConversion(JobScriptPathBeforeConversion(env));
}

std::wstring JobScriptArgument(const JobEnvironment& env, ScriptValues& values) {
    if (env.scriptFolder.empty()) return kJobScriptName;
    return values.Quoted(JobScriptPath(env));
}

std::wstring OwnScriptPath(const JobEnvironment& env, const std::wstring& name) {
    // Both folders are joined directly to the name, with no backslash added.
    return (env.scriptFolder.empty() ? env.tempFolder : env.scriptFolder) + name;
}

std::wstring OwnScriptPathBeforeConversion(const JobEnvironment& env, const std::wstring& name) {
    return (env.scriptFolder.empty() ? env.TempFolderBeforeConversion() : env.ScriptFolderBeforeConversion()) + name;
}

namespace {

std::wstring InFolder(const std::wstring& folder, const std::wstring& name) {
    // "C:\Tools" with "flac.exe" gives "C:\Tools\flac.exe". "C:\" gives "C:\flac.exe". An empty
    // folder gives the bare name.
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

}  // namespace

std::wstring Tool(const JobEnvironment& env, const std::wstring& tool, ScriptValues& values) {
    return values.Quoted(InFolder(env.programFolder, tool));
}

std::wstring ToolBeforeConversion(const JobEnvironment& env, const std::wstring& tool, ScriptValues& values) {
    return values.QuotedBeforeConversion(InFolder(env.ProgramFolderBeforeConversion(), tool));
}

std::wstring ClosingPause(const VersionRecord& version) {
    std::wstring text;
    // Each test that holds adds one block, and a CR LF goes only between blocks. If only IsWin2000
    // holds, the text is "echo.\r\npause".
    for (bool holds : {IsWin2000(version), IsWinXP(version) || IsWinNTAfterXP(version), IsWinNT4(version)}) {
        if (!holds) continue;
        if (!text.empty()) text += L"\r\n";
        text += L"echo.\r\npause";
    }
    return text;
}

std::wstring ClosingPause(const JobEnvironment& env) {
    return env.pauseAtEnd ? ClosingPause(env.version) : std::wstring();
}

std::wstring Win2DosLine(const JobEnvironment& env, const std::wstring& scriptPath, ScriptValues& values) {
    // One statement per piece: variables are numbered in line order.
    const std::wstring tool = ToolBeforeConversion(env, L"win2dos.exe", values);
    // The tool's reference is made in its own statement above. Inside a single expression joined
    // with +, the order in which the operands are evaluated is unspecified, so the numbering of
    // the variables would not be fixed.
    return tool + L" " + values.QuotedBeforeConversion(scriptPath);
}

}  // namespace sonorell
