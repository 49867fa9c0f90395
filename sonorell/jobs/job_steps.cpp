#include "sonorell/jobs/job_steps.h"

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {

bool ProgramFolderHas(FileSystem& fs, const JobEnvironment& env, const std::wstring& tool) {
    return FileExists(fs, env.programFolder + L"\\" + tool);
}

OutputFolderStep PrepareOutputFolder(JobSettings& s, FileSystem& fs) {
    if (s.outputFolder.empty() || s.outputFolder == kSameAsInputFolder) return {};
    const std::wstring cleaned = CleanText(s.outputFolder);
    // A field of nothing but blanks names no folder; a lone backslash would
    // send every output to the root of the current drive.
    s.outputFolder = cleaned.empty() ? cleaned : AddBackslash(cleaned);
    if (s.outputFolder.empty()) return {};
    const bool created = fs.MakeSureDirectoryPathExists(s.outputFolder);
    return {s.outputFolder, created && fs.IsDirectory(s.outputFolder)};
}

std::wstring OutputFolderUnusableMessage(const std::wstring& folder) {
    return L"无法创建输出文件夹，或者它不是文件夹!\r\n" + folder;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + BatchQuotedText(text) + L"\"";
}

std::wstring QuotedArgument(const std::wstring& text) {
    return L"\"" + BatchArgumentText(text) + L"\"";
}

std::wstring EndOfOptionsFor(const std::vector<FileListEntry>& entries) {
    for (const FileListEntry& e : entries) {
        if (!e.name.empty() && e.name[0] == L'-') return L"-- ";
    }
    return {};
}

bool IsOggName(const std::wstring& name) {
    for (const wchar_t* tail : {L".ogg", L".OGG", L".oga", L".OGA"}) {
        if (EndsWith(name, tail)) return true;
    }
    return false;
}

bool IsFlacOrOggName(const std::wstring& name) {
    return EndsWith(name, L"flac") || EndsWith(name, L"FLAC") || IsOggName(name);
}

}  // namespace sonorell
