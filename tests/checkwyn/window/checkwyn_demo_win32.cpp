// Opens checkwyn.exe on a folder, waits for its run to end and prints the
// log box's final text (UTF-8). With --keep the window stays until the user
// closes it; otherwise it is closed once the log is printed. For the
// benchmark: --jobs N is handed to the window, and --time CLI first runs
// that checkwyn-cli.exe with the same --jobs on the folder, then prints on
// standard error the seconds each took (the window's from its start to its
// summary, start-up included). --ledger FILE is handed to both; with
// --time it also says on standard error whether the two logs are the same
// line for line. --log-cost N FOLDER measures, apart from any run, what
// appending N lines like a ledger run's costs under this system, in
// batches as the window appends them: to the window's own log, and to an
// edit box of the styles, font and tab stop the log had before; it prints
// both on standard error.
#include "common/text_convert.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/window/log_host_win32.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <chrono>
#include <cstdint>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <shellapi.h>

namespace {

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return double((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// One line per file, as a ledger run writes it.
std::wstring LogLine(int n, int lines, const std::wstring& folder)
{
    wchar_t name[32];
    swprintf(name, 32, L"\\d%03d\\%04d.flac", n / 1000, n % 1000);
    return (n ? L"\r\n[" : L"[") + std::to_wstring(n + 1) + L"/" + std::to_wstring(lines) + L"]\t" + folder + name +
           L"...OK (verified 2026-12-14)";
}

// Appends the lines in batches of the window's size, either to the
// window's log or to an edit box, and prints what it cost.
void MeasureLog(int lines, const std::wstring& folder, bool bEditBox)
{
    // The window's log, or an edit box as the log was, in the same place,
    // font and tab stop.
    CLogHost host(760, 420);
    HWND hLog = host.List();
    if (bEditBox) {
        ShowWindow(hLog, SW_HIDE);
        hLog = CreateWindowExW(
            WS_EX_CLIENTEDGE, L"EDIT", L"",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY, 10, 10,
            760, 420, host.Window(), nullptr, nullptr, nullptr);
        SendMessageW(hLog, WM_SETFONT, SendMessageW(host.List(), WM_GETFONT, 0, 0), 0);
        int tabStop = 40;
        SendMessageW(hLog, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        SendMessageW(hLog, EM_SETLIMITTEXT, 0, 0);
    }
    CLogView& log = host.Log();
    PumpWindowMessages();
    // One batch per refresh of the window; the window's batches are those
    // of 40 ms, so some hundreds of lines in a fast run.
    constexpr int kBatch = 500;
    // The lines are made beforehand: making them is not the log's cost.
    std::vector<std::wstring> batches;
    std::vector<std::string> utf8;
    for (int i = 0; i < lines; i += kBatch) {
        std::wstring text;
        for (int n = i; n < i + kBatch && n < lines; ++n)
            text += LogLine(n, lines, folder);
        batches.push_back(text);
        utf8.push_back(common::WideToUtf8(text));
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const std::wstring& text = batches[b];
        if (bEditBox) {
            const int end = GetWindowTextLengthW(hLog);
            SendMessageW(hLog, EM_SETSEL, WPARAM(end), LPARAM(end));
            SendMessageW(hLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageW(hLog, EM_LINESCROLL, 0, SendMessageW(hLog, EM_GETLINECOUNT, 0, 0));
        } else {
            log.Append(utf8[b]);
            log.Show();
        }
        PumpWindowMessages();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    std::fprintf(stderr, "%s: %d lines appended in %.2f s, %.1f us per line (%.1f us of the thread's processor time)\n",
                 bEditBox ? "log as an edit box (before)" : "log (the window's)", lines, seconds, seconds * 1e6 / lines,
                 cpu * 1e6 / lines);
}

int MeasureLogBox(int lines, const std::wstring& folder)
{
    MeasureLog(lines, folder, false);
    MeasureLog(lines, folder, true);
    return 0;
}

} // namespace

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool bKeep = false;
    std::wstring folder, jobs, cli, ledger;
    int logCost = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--keep")
            bKeep = true;
        else if (std::wstring(argv[i]) == L"--jobs" && i + 1 < argc)
            jobs = argv[++i];
        else if (std::wstring(argv[i]) == L"--time" && i + 1 < argc)
            cli = argv[++i];
        else if (std::wstring(argv[i]) == L"--ledger" && i + 1 < argc)
            ledger = argv[++i];
        else if (std::wstring(argv[i]) == L"--log-cost" && i + 1 < argc)
            logCost = _wtoi(argv[++i]);
        else
            folder = argv[i];
    }
    if (logCost > 0)
        return MeasureLogBox(logCost, folder);
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double cliSeconds = -1;
    std::string cliLog;
    if (!cli.empty()) {
        std::vector<std::string> args;
        if (!jobs.empty())
            args = {"--jobs", common::WideToUtf8(jobs)};
        if (!ledger.empty()) {
            args.push_back("--ledger");
            args.push_back(common::WideToUtf8(ledger));
        }
        args.push_back(common::WideToUtf8(folder));
        const auto start = Clock::now();
        cliLog = RunProcess(common::WideToUtf8(cli), args).out;
        cliSeconds = secondsSince(start);
        for (std::size_t at; (at = cliLog.find('\r')) != std::string::npos;)
            cliLog.erase(at, 1);
    }
    const auto windowStart = Clock::now();
    if (folder.empty()) {
        std::fprintf(stderr, "usage: checkwyn_demo [--keep] FOLDER\n");
        return 2;
    }
    CCheckwynProcess checkwyn((jobs.empty() ? L"" : L"--jobs " + jobs + L" ") +
                              (ledger.empty() ? L"" : L"--ledger \"" + ledger + L"\" ") + L"\"" + folder + L"\"");
    HWND hDlg = checkwyn.Dialog();
    // Each look asks the window for its texts; looking every 5 ms would
    // take from the processors that the timed run needs.
    if (!hDlg || !WaitUntil([&] { return RunFinished(hDlg); }, 300000, cli.empty() ? 5 : 20)) {
        std::fprintf(stderr, "checkwyn_demo: the run did not finish\n");
        return 1;
    }
    if (!cli.empty())
        std::fprintf(stderr, "console %.3f s, window %.3f s\n", cliSeconds, secondsSince(windowStart));
    std::string log = common::WideToUtf8(ItemText(hDlg, 1006));
    for (std::size_t at; (at = log.find('\r')) != std::string::npos;)
        log.erase(at, 1);
    if (!cli.empty()) {
        unsigned long line = 1;
        std::size_t at = 0;
        while (at < log.size() && at < cliLog.size() && log[at] == cliLog[at])
            line += log[at++] == '\n' ? 1 : 0;
        if (log + "\n" == cliLog)
            std::fprintf(stderr, "logs: the same, %lu lines\n", line);
        else
            std::fprintf(stderr, "logs: differ from line %lu\n", line);
    }
    std::fwrite(log.data(), 1, log.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (bKeep)
        while (!checkwyn.HasExited(500)) {
        }
    return 0;
}
