// runparts --jobs N --parts K SCRIPT: runs the parts of a Sonorell script
// (its labels ":sonorell_part_1" .. ":sonorell_part_K") at most N at once,
// through N workers `cmd /v:off /d /c NAME sonorell-worker MARK` in the script's
// folder (see worker_launcher_win32.h), and
// writes each part's output whole when it ends, followed by a separator
// line, so parts never cut into each other on the console. At the end it
// names the files whose parts failed. Ctrl+C, Ctrl+Break, closing the
// console, log-off and shut-down end every part at once, with everything
// they started.
//
// Exit codes: 0 every part succeeded, 1 some failed, 2 bad command line,
// a SCRIPT that cannot be read or no run started at all, 3 stopped.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/console_text_win32.h"
#include "common/full_path_win32.h"
#include "common/system_message_win32.h"
#include "common/text_convert.h"
#include "runparts/command_line.h"
#include "runparts/flac_banner.h"
#include "runparts/worker_launcher_win32.h"
#include "runparts/part_names.h"
#include "runparts/run_parts.h"
#include "runparts/screen_lines.h"

namespace {

HANDLE g_stop = nullptr;      // set by the control handler
HANDLE g_finished = nullptr;  // set when the closing lines are written

BOOL WINAPI OnControl(DWORD event) {
    SetEvent(g_stop);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the program when this returns: let the main
        // thread end the parts first (the jobs would take them with the
        // program anyway, this is for the parts outside a job).
        WaitForSingleObject(g_finished, 4000);
    }
    return TRUE;
}

void WriteLines(HANDLE h, const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const auto& line : lines) text += line + L"\r\n";
    common::WriteConsoleText(h, text);
}

std::optional<std::wstring> Variable(const std::wstring& name) {
    if (name.empty()) return std::nullopt;
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

// The script's text as cmd reads it (win2dos has put it into the
// console's code page); nothing, with `error` set, when it cannot be opened.
std::optional<std::wstring> ReadScript(const std::wstring& path, DWORD& error) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    std::string bytes;
    if (GetFileSizeEx(h, &size) && size.QuadPart <= 64 * 1024 * 1024) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() && !ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
        bytes.resize(got);
    }
    CloseHandle(h);
    return common::CodePageToWide(common::ScriptCodePage(), bytes);
}

class Title {
public:
    Title() {
        wchar_t buffer[1024];
        const DWORD n = GetConsoleTitleW(buffer, 1024);
        if (n > 0) saved_.assign(buffer, n);
        console_ = n > 0;
    }
    ~Title() {
        if (console_) SetConsoleTitleW(saved_.c_str());
    }
    void Show(const std::wstring& text) {
        if (console_) SetConsoleTitleW(text.c_str());
    }

private:
    std::wstring saved_;
    bool console_ = false;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    runparts::Options options;
    std::wstring error;
    if (!runparts::ParseArguments(arguments, options, error)) {
        WriteLines(err, {L"runparts: " + error, runparts::kUsage});
        return runparts::kExitUsage;
    }
    // A script named without its folder is in the current one (the
    // script's own "cd" line has gone there).
    options.script = common::FullPathName(options.script);
    const std::size_t slash = options.script.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"" : options.script.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? options.script : options.script.substr(slash + 1);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';  // "C:" alone is that drive's current folder
    if (!runparts::IsPlainFileName(name)) {
        WriteLines(err,
                   {L"runparts: the script's name \"" + name + L"\" may hold only letters, digits, '.', '_' and '-'",
                    runparts::kUsage});
        return runparts::kExitUsage;
    }

    g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_stop == nullptr || g_finished == nullptr) {
        // Without them no stop could reach the parts.
        WriteLines(err, {L"runparts: " + common::SystemMessage(GetLastError())});
        return runparts::kExitUsage;
    }
    // Ctrl+C may have been switched off for this process by whoever started
    // it; here it must stop the parts.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnControl, TRUE);

    const UINT codePage = common::ScriptCodePage();
    const runparts::CodePageDecoder decoder = [codePage](std::string_view bytes) {
        return common::CodePageToWide(codePage, bytes);
    };
    DWORD readError = 0;
    const std::optional<std::wstring> script = ReadScript(options.script, readError);
    if (!script) {
        WriteLines(err, {L"runparts: cannot read " + options.script + L": " + common::SystemMessage(readError),
                         runparts::kUsage});
        return runparts::kExitUsage;
    }
    const std::vector<std::wstring> names = runparts::PartNames(*script, options.parts, Variable);

    Title title;
    title.Show(runparts::ProgressTitle(0, options.parts));
    int done = 0;
    runparts::RunSummary summary;
    runparts::BannerOnce banner;
    {
        runparts::Win32WorkerLauncher launcher(runparts::CommandInterpreter(), folder, name, g_stop);
        summary = runparts::RunParts(options.jobs, options.parts, launcher, [&](const runparts::PartEnd& end) {
            std::vector<std::wstring> lines = banner.Filter(runparts::ScreenLines(end.output, decoder));
            if (!end.note.empty()) lines.push_back(end.note);
            lines.push_back(runparts::Separator());
            WriteLines(out, lines);
            title.Show(runparts::ProgressTitle(++done, options.parts));
        });
    }
    WriteLines(out, runparts::ClosingLines(summary, names));
    SetEvent(g_finished);
    return runparts::ExitCode(summary);
}
