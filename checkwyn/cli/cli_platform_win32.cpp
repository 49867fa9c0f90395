// Wide command line and console output, so that names outside the ANSI code
// page survive. Redirected output is UTF-8 with CR LF line ends.
#include "checkwyn/cli/cli_platform.h"

#include "common/text_convert.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <atomic>

namespace {

std::atomic<bool> g_bInterrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // A second press ends the program as usual.
    return g_bInterrupted.exchange(true) ? FALSE : TRUE;
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool IsConsole(HANDLE handle)
{
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void Write(DWORD which, FILE* stream, const std::string& text)
{
    HANDLE handle = GetStdHandle(which);
    if (IsConsole(handle)) {
        std::fflush(stream);
        const std::wstring wide = common::Utf8ToWide(WithCrLf(text));
        DWORD written;
        WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    // Line ends are made here; the run time must not add its own.
    static const bool bBinary = (_setmode(_fileno(stdout), _O_BINARY), _setmode(_fileno(stderr), _O_BINARY), true);
    (void)bBinary;
    const std::string bytes = WithCrLf(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

} // namespace

std::vector<std::string> CliArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(common::WideToUtf8(wide[i]));
    LocalFree(wide);
    return args;
}

void CliWriteOut(const std::string& text)
{
    Write(STD_OUTPUT_HANDLE, stdout, text);
}
void CliWriteErr(const std::string& text)
{
    Write(STD_ERROR_HANDLE, stderr, text);
}
bool CliStderrIsTerminal()
{
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}
void CliFlushOut()
{
    std::fflush(stdout);
}

void CliCatchInterrupt()
{
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}
bool CliInterruptRequested()
{
    return g_bInterrupted.load();
}
