/*
 * Gives the console verifier its platform calls on POSIX: arguments are taken as given, text goes
 * unchanged to stdout or stderr, and a one-shot handler for SIGINT and SIGTERM only sets a flag
 * that CliInterruptRequested polls.
 */
#include "checkwyn/cli/cli_platform.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<bool> g_bInterrupted{false};
// The handler may only touch lock-free atomics, so the build is refused where this one is not.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int)
{
    g_bInterrupted.store(true);
}

} // namespace

std::vector<std::string> CliArguments(int argc, char** argv)
{
    // With argc of 0 the range is empty instead of starting past the end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void CliWriteOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}
void CliWriteErr(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}
bool CliStderrIsTerminal()
{
    return ::isatty(2) != 0;
}
void CliFlushOut()
{
    std::fflush(stdout);
}

void CliCatchInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first signal asks; the handler is then the default again.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
bool CliInterruptRequested()
{
    return g_bInterrupted.load();
}
