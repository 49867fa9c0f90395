// Opens checkwyn.exe on a folder, waits for its run to end and prints the
// log box's final text (UTF-8). With --keep the window stays until the user
// closes it; otherwise it is closed once the log is printed.
#include "common/text_convert.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <cstdio>
#include <cstring>
#include <shellapi.h>

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool bKeep = false;
    std::wstring folder;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--keep")
            bKeep = true;
        else
            folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: checkwyn_demo [--keep] FOLDER\n");
        return 2;
    }
    CCheckwynProcess checkwyn(L"\"" + folder + L"\"");
    HWND hDlg = checkwyn.Dialog();
    if (!hDlg || !WaitUntil([&] { return RunFinished(hDlg); }, 300000)) {
        std::fprintf(stderr, "checkwyn_demo: the run did not finish\n");
        return 1;
    }
    std::string log = common::WideToUtf8(ItemText(hDlg, 1006));
    for (std::size_t at; (at = log.find('\r')) != std::string::npos;)
        log.erase(at, 1);
    std::fwrite(log.data(), 1, log.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (bKeep)
        while (!checkwyn.HasExited(500)) {
        }
    return 0;
}
