/*
 * Cuts one finished part off the front of a worker's collected output: it finds the run's end
 * mark, reads the exit code after it on the same line, and keeps what follows for the next part.
 */
#include "runparts/part_marks.h"

#include <cstdlib>

namespace runparts {

bool TakePartEnd(std::string& output, const std::string& mark, std::string& before, int& code) {
    const std::size_t at = output.find(mark);
    if (at == std::string::npos) return false;
    const std::size_t lineEnd = output.find('\n', at);
    if (lineEnd == std::string::npos) return false;
    std::string rest = output.substr(at + mark.size(), lineEnd - at - mark.size());
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    char* end = nullptr;
    const long value = rest.empty() ? 1 : std::strtol(rest.c_str(), &end, 10);
    // A code that strtol cannot take whole, such as "5a", counts as 1, as does an empty one; "0"
    // gives 0.
    code = rest.empty() || *end != '\0' ? 1 : static_cast<int>(value);
    before = output.substr(0, at);
    output.erase(0, lineEnd + 1);
    return true;
}

}  // namespace runparts
