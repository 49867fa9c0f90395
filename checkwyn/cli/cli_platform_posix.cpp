#include "checkwyn/cli/cli_platform.h"

#include <cstdio>
#include <unistd.h>

std::vector<std::string> CliArguments(int argc, char** argv)
{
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
