/*
 * Holds the checks that open every job over the file list, the output folder step, and the name
 * tests the jobs share. Each check returns the first refusal message it finds or an empty text, so
 * a caller only tests for empty before going on. PrepareOutputFolder rewrites the settings' folder
 * and creates it on disk, so it runs before any line naming that folder is written.
 */
#include "sonorell/jobs/job_steps.h"

#include <initializer_list>

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/text_helpers.h"
#include "common/ui_texts.h"

namespace sonorell {

bool ProgramFolderHas(FileSystem& fs, const JobEnvironment& env, const std::wstring& tool) {
    return FileExists(fs, env.programFolder + L"\\" + tool);
}

std::wstring WildcardInNameMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kWildcardInName, path);
}

std::wstring CheckScriptPath(const std::wstring& path) {
    // The whole text is checked, folder included, so a wildcard in a folder name refuses as well.
    if (path.find_first_of(L"*?") != std::wstring::npos) return WildcardInNameMessage(path);
    return {};
}

std::wstring CheckScriptPaths(const std::vector<FileListEntry>& entries) {
    for (const FileListEntry& e : entries) {
        std::wstring refusal = CheckScriptPath(e.FullPath());
        if (!refusal.empty()) return refusal;
    }
    return {};
}

std::wstring ListedFileMissingMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kListedFileMissing, path);
}

std::wstring CheckListedFilesExist(const std::vector<FileListEntry>& entries, FileSystem& files) {
    for (const FileListEntry& e : entries) {
        // Stops at the first missing file; the message names its full path.
        if (!files.FileIsThere(e.FullPath())) return ListedFileMissingMessage(e.FullPath());
    }
    return {};
}

OutputFolderStep PrepareOutputFolder(JobSettings& s, JobServices& services) {
    // Both the empty text and the placeholder mean the outputs go beside their inputs, so the
    // settings stay untouched and the step carries neither folder nor refusal.
    if (s.outputFolder.empty() || s.outputFolder == kSameAsInputFolder) return {};
    const std::wstring cleaned = CleanText(s.outputFolder);
    // A field of nothing but blanks names no folder; a lone backslash would
    // send every output to the root of the current drive.
    s.outputFolder = cleaned.empty() ? cleaned : AddBackslash(cleaned);
    if (s.outputFolder.empty()) return {};
    // The wildcard check comes before anything is created, so a refused text never leaves a
    // directory behind.
    OutputFolderStep step{s.outputFolder, CheckScriptPath(s.outputFolder)};
    if (!step.refusal.empty()) return step;
    const bool created = services.files.MakeSureDirectoryPathExists(s.outputFolder);
    // Both tests are needed: the folder must have been made or found, and the path must name a
    // directory and not a file.
    if (!created || !services.files.IsDirectory(s.outputFolder))
        step.refusal = OutputFolderUnusableMessage(step.folder);
    return step;
}

std::wstring OutputFolderUnusableMessage(const std::wstring& folder) {
    return common::TextAndPath(common::TextId::kOutputFolderUnusable, folder);
}

std::wstring CheckListJobStart(const std::vector<FileListEntry>& entries, const std::wstring& tool,
                               const std::wstring& noTool, const JobEnvironment& env, FileSystem& files) {
    if (entries.empty()) return kNothingToDo;
    if (!ProgramFolderHas(files, env, tool)) return noTool;
    if (auto refusal = CheckScriptPaths(entries); !refusal.empty()) return refusal;
    return CheckListedFilesExist(entries, files);
}

std::wstring EndOfOptionsFor(const std::vector<FileListEntry>& entries) {
    for (const FileListEntry& e : entries) {
        // One name starting with a dash is enough for the whole call; the text ends with a space
        // so it sits straight before the first name.
        if (!e.name.empty() && e.name[0] == L'-') return L"-- ";
    }
    return {};
}

namespace {

bool EndsWithOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> tails) {
    for (const wchar_t* tail : tails) {
        if (EndsWith(name, tail)) return true;
    }
    return false;
}

}  // namespace

bool IsWavName(const std::wstring& name) {
    return EndsWithOneOf(name, {L".wav", L".WAV"});
}

bool IsFlacName(const std::wstring& name) {
    return EndsWithOneOf(name, {L"flac", L"FLAC"});
}

bool IsOggName(const std::wstring& name) {
    return EndsWithOneOf(name, {L".ogg", L".OGG", L".oga", L".OGA"});
}

bool IsFlacOrOggName(const std::wstring& name) {
    return IsFlacName(name) || IsOggName(name);
}

}  // namespace sonorell
