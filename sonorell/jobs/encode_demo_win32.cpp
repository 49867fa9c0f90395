// sonorell-encode: runs Sonorell's encode job from the command line, the
// way the encode button does, and waits for the script it started, which
// runs in this program's console (its closing pause waits for a key there).
//   sonorell-encode [--verify] [--level N] [--jobs N] [--output FOLDER] FILE...
// The program folder (which must hold flac.exe) is this program's own.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text_convert.h"
#include "common/ui_language_win32.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/file_system_win32.h"
#include "sonorell/jobs/job_environment_win32.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/jobs/script_host_win32.h"
#include "sonorell/state/state_file_name.h"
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

int Usage() {
    std::fprintf(stderr, "usage: sonorell-encode [--verify] [--level N] [--jobs N] [--output FOLDER] FILE...\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    common::UseStartLanguage(state::StateFileName());
    JobSettings settings;
    settings.outputFolder = kSameAsInputFolder;
    std::vector<FileListEntry> entries;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--verify") {
            settings.verify = true;
        } else if (arg == L"--level" && i + 1 < argc) {
            settings.level = argv[++i];
        } else if (arg == L"--jobs" && i + 1 < argc) {
            // How many files at once; runparts.exe must be beside flac.exe.
            const std::wstring n = argv[++i];
            if (n.empty() || n.size() > 3 || n.find_first_not_of(L"0123456789") != std::wstring::npos ||
                std::stoi(n) < 1)
                return Usage();
            settings.jobs = std::stoi(n);
        } else if (arg == L"--output" && i + 1 < argc) {
            settings.outputFolder = argv[++i];
        } else if (arg.rfind(L"--", 0) == 0) {
            return Usage();
        } else {
            wchar_t full[MAX_PATH * 4];
            const DWORD n = GetFullPathNameW(arg.c_str(), MAX_PATH * 4, full, nullptr);
            const std::wstring path = n ? std::wstring(full, n) : arg;
            entries.push_back({FileNamePart(path, NameForm::Name), AddBackslash(FolderOfPath(path))});
        }
    }
    if (entries.empty()) return Usage();

    Win32FileSystem files;
    Win32ScriptHost scripts(Win32ScriptHost::ScriptConsole::ThisProgramsConsole);
    ConsoleUi ui;
    JobServices services{files, scripts, ui};
    const JobEnvironment env = CurrentJobEnvironment();
    const JobOutcome outcome = RunEncodeJob(entries, settings, env, services);
    if (!outcome.started()) return 1;

    const std::wstring script = JobScriptPath(env);
    std::printf("--- %s (as written, ANSI code page) ---\n", common::WideToUtf8(script).c_str());
    HANDLE h = CreateFileW(script.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        std::string bytes(1 << 16, '\0');
        DWORD got = 0;
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(h);
        bytes.resize(got);
        std::printf("%s\n---\n", common::WideToUtf8(common::AnsiToWide(bytes)).c_str());
    }
    std::fflush(stdout);
    return scripts.WaitForScripts(10 * 60 * 1000) ? 0 : 1;
}
