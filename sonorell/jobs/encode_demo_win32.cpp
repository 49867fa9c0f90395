// sonorell-encode: runs Sonorell's encode job from the command line, the
// way the encode button does, and waits for the script it started, which
// runs in this program's console, without a pause at its end (a caller
// that pipes its input must not hang), its errors and output in one
// stream, standard output, at one file at once as at several.
// The command line and the exit statuses are in encode_command_line.h. The
// program folder (which must hold flac.exe) is this program's own.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/full_path_win32.h"
#include "common/state_file_name.h"
#include "common/text_convert.h"
#include "common/ui_language_win32.h"
#include "sonorell/jobs/encode_command_line.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/file_system_win32.h"
#include "sonorell/jobs/job_environment_win32.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_host_win32.h"
#include "sonorell/jobs/text_helpers.h"

using namespace sonorell;

namespace {

class ConsoleUi : public JobUi {
public:
    void ShowMessage(const std::wstring& text) override {
        std::fprintf(stderr, "sonorell: %s\n", common::WideToUtf8(text).c_str());
    }
    void FocusFileList() override {}
    ChosenFiles AskSaveFile(const SaveFileRequest&) override { return {}; }
};

void Say(FILE* to, const std::wstring& text) {
    std::fprintf(to, "%s", common::WideToUtf8(text).c_str());
    std::fflush(to);
}

int CommandLineError(const std::wstring& error) {
    Say(stderr, L"sonorell-encode: " + error + L"\n" + EncodeUsageLine() + L"\n");
    return kEncodeNotRun;
}

void ShowScript(const std::wstring& script) {
    HANDLE h = CreateFileW(script.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    Say(stdout, L"--- " + script + L" (as written, ANSI code page) ---\n" + common::AnsiToWide(bytes) + L"\n---\n");
}

// The FLAC file the job writes for an entry.
std::wstring OutputOf(const FileListEntry& e, const std::wstring& outputFolder) {
    const std::wstring folder = outputFolder.empty() ? e.folder : outputFolder;
    return folder + FileNamePart(e.name, NameForm::BaseName) + L".flac";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    common::UseStartLanguage(common::StateFileName());
    const EncodeCommand command = ParseEncodeCommandLine(std::vector<std::wstring>(argv + 1, argv + argc));
    if (command.help) {
        Say(stdout, EncodeHelpText());
        return kEncodeAllDone;
    }
    if (!command.error.empty()) return CommandLineError(command.error);

    JobSettings settings;
    settings.verify = command.verify;
    settings.level = command.level;
    settings.jobs = command.jobs;
    settings.outputFolder = command.output.empty() ? kSameAsInputFolder : command.output;
    std::vector<FileListEntry> entries;
    Win32FileSystem files;
    for (const std::wstring& arg : command.files) {
        const std::wstring path = common::FullPathName(arg);
        // Every missing input named at once, before anything runs.
        if (!files.FileIsThere(path)) {
            Say(stderr, L"sonorell-encode: no such file: " + arg + L"\n");
            continue;
        }
        entries.push_back({FileNamePart(path, NameForm::Name), AddBackslash(FolderOfPath(path))});
    }
    if (entries.size() != command.files.size()) return kEncodeNotRun;

    Win32ScriptHost scripts(Win32ScriptHost::ScriptConsole::ThisProgramsConsole);
    ConsoleUi ui;
    JobServices services{files, scripts, ui};
    JobEnvironment env = CurrentJobEnvironment();
    env.pauseAtEnd = false;
    // flac writes no file over an earlier one; a console user learns it
    // here, before anything runs, and the count of files done below can
    // go by the outputs that are there. The folder text is cleaned as the
    // job cleans it.
    const std::wstring folder = settings.outputFolder == kSameAsInputFolder ? L"" : CleanText(settings.outputFolder);
    std::vector<std::wstring> outputs;
    bool outputThere = false;
    for (const FileListEntry& e : entries) {
        outputs.push_back(OutputOf(e, folder.empty() ? folder : AddBackslash(folder)));
        if (files.FileIsThere(outputs.back())) {
            Say(stderr,
                L"sonorell-encode: the output already exists (flac does not overwrite it): " + outputs.back() + L"\n");
            outputThere = true;
        }
    }
    if (outputThere) return kEncodeNotRun;
    const JobOutcome outcome = RunEncodeJob(entries, settings, env, services);
    if (!outcome.started()) return kEncodeNotRun;
    if (command.showScript) ShowScript(JobScriptPath(env));
    if (!scripts.WaitForScripts(60 * 60 * 1000)) {
        Say(stderr, L"sonorell-encode: the script did not end within an hour\n");
        return kEncodeSomeFailed;
    }
    // The script was this run's own; its folder, this process's, goes too.
    DeleteFileW(JobScriptPath(env).c_str());
    if (!env.scriptFolder.empty()) RemoveDirectoryW(env.scriptFolder.c_str());

    // A file is done when its FLAC is there: the script removes what a
    // failed flac leaves, and no output was there before.
    std::vector<std::wstring> failed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!files.FileIsThere(outputs[i])) failed.push_back(entries[i].FullPath());
    }
    Say(stdout, L"sonorell-encode: " + std::to_wstring(entries.size() - failed.size()) + L" of " +
                    std::to_wstring(entries.size()) + L" files encoded\n");
    for (const std::wstring& f : failed) Say(stderr, L"sonorell-encode: failed: " + f + L"\n");
    return failed.empty() ? kEncodeAllDone : kEncodeSomeFailed;
}
