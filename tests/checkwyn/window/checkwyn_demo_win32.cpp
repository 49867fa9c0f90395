// Opens checkwyn.exe on a folder, waits for its run to end and prints the
// log box's final text (UTF-8). With --keep the window stays until the user
// closes it; otherwise it is closed once the log is printed. For the
// benchmark: --jobs N is handed to the window, and --time CLI first runs
// that checkwyn-cli.exe with the same --jobs on the folder, then prints on
// standard error the seconds each took (the window's from its start to its
// summary, start-up included). --ledger FILE is handed to both; with
// --time it also says on standard error whether the two logs are the same
// line for line.
#include "common/text_convert.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <chrono>

#include <cstdio>
#include <cstring>
#include <shellapi.h>

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool bKeep = false;
    std::wstring folder, jobs, cli, ledger;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--keep")
            bKeep = true;
        else if (std::wstring(argv[i]) == L"--jobs" && i + 1 < argc)
            jobs = argv[++i];
        else if (std::wstring(argv[i]) == L"--time" && i + 1 < argc)
            cli = argv[++i];
        else if (std::wstring(argv[i]) == L"--ledger" && i + 1 < argc)
            ledger = argv[++i];
        else
            folder = argv[i];
    }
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
