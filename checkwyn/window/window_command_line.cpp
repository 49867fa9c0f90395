#include "checkwyn/window/window_command_line.h"

#include "checkwyn/engine/job_count.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next blank-separated word from `at`, which moves past it and the blanks after.
std::string NextWord(const std::string& text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    const std::string word = text.substr(start, at - start);
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return word;
}

} // namespace

WindowCommandLine ParseWindowCommandLine(const std::string& cmdLine)
{
    WindowCommandLine result;
    std::size_t at = 0;
    while (at < cmdLine.size() && IsBlank(cmdLine[at]))
        ++at;
    const std::size_t optionStart = at;
    const std::string first = NextWord(cmdLine, at);
    std::string number;
    bool bOption = true;
    if (first == "--jobs" || first == "-j") {
        if (at >= cmdLine.size()) {
            result.error = first + " needs a number";
            return result;
        }
        number = NextWord(cmdLine, at);
    } else if (first.compare(0, 7, "--jobs=") == 0) {
        number = first.substr(7);
    } else if (first.size() > 2 && first.compare(0, 2, "-j") == 0) {
        number = first.substr(2);
    } else {
        bOption = false;
    }
    if (!bOption) {
        result.path = cmdLine.substr(optionStart);
        return result;
    }
    if (!ParseJobCount(number, result.jobs)) {
        result.error = "bad number of jobs: " + number;
        return result;
    }
    result.path = cmdLine.substr(at);
    return result;
}
