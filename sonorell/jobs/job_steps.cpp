#include "sonorell/jobs/job_steps.h"

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {

bool ProgramFolderHas(FileSystem& fs, const JobEnvironment& env, const std::wstring& tool) {
    return FileExists(fs, env.programFolder + L"\\" + tool);
}

std::wstring PrepareOutputFolder(JobSettings& s, FileSystem& fs) {
    if (s.outputFolder.empty() || s.outputFolder == kSameAsInputFolder) return {};
    const std::wstring cleaned = CleanText(s.outputFolder);
    // A field of nothing but blanks names no folder; a lone backslash would
    // send every output to the root of the current drive.
    s.outputFolder = cleaned.empty() ? cleaned : AddBackslash(cleaned);
    if (!s.outputFolder.empty()) fs.MakeSureDirectoryPathExists(s.outputFolder);
    return s.outputFolder;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + BatchQuotedText(text) + L"\"";
}

std::wstring EndOfOptionsFor(const std::vector<FileListEntry>& entries) {
    for (const FileListEntry& e : entries) {
        if (!e.name.empty() && e.name[0] == L'-') return L"-- ";
    }
    return {};
}

bool IsFlacOrOggName(const std::wstring& name) {
    return EndsWith(name, L"flac") || EndsWith(name, L"FLAC") || EndsWith(name, L".ogg") || EndsWith(name, L".OGG");
}

}  // namespace sonorell
