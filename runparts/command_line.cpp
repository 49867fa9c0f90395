/*
 * Parses runparts' arguments into Options, checks that a name can stand unquoted on cmd's command
 * line, and builds a worker's command line. Options are read in pairs until the first argument
 * that does not start with "--". After that, exactly one script must remain. The caller's Options
 * are written only when the whole line is valid.
 */
#include "runparts/command_line.h"

#include "common/decimal.h"
#include "runparts/script_contract.h"

namespace runparts {

const wchar_t kUsage[] = L"usage: runparts --jobs N --parts K SCRIPT";

namespace {

constexpr int kMostParts = 1000000;

// A whole decimal number from 1 to `most`, with no sign, blank or other
// character around it.
bool PositiveNumber(const std::wstring& text, int most, int& value) {
    std::uint64_t n = 0;
    // The value must lie from 1 to most; for example, "0" and "1000001" are both refused.
    if (!common::ParseDecimal(text, 9, n) || n < 1 || n > static_cast<std::uint64_t>(most)) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::wstring>& arguments, Options& options, std::wstring& error) {
    Options parsed;
    std::size_t i = 0;
    // A lone "--" or a "-x" is not taken as an option; it falls through and is read as the script.
    while (i < arguments.size() && arguments[i].size() > 2 && arguments[i].compare(0, 2, L"--") == 0) {
        const std::wstring& option = arguments[i];
        int* target = option == L"--jobs" ? &parsed.jobs : option == L"--parts" ? &parsed.parts : nullptr;
        if (target == nullptr) {
            error = L"unknown option " + option;
            return false;
        }
        // Zero means the option has not been given yet, since every accepted value is at least 1;
        // so a second --jobs is caught here.
        if (*target != 0) {
            error = option + L" given twice";
            return false;
        }
        if (i + 1 >= arguments.size() || !PositiveNumber(arguments[i + 1], kMostParts, *target)) {
            error = option + L" needs a whole number from 1 to " + std::to_wstring(kMostParts);
            return false;
        }
        i += 2;
    }
    if (parsed.jobs == 0 || parsed.parts == 0) {
        error = parsed.jobs == 0 ? L"--jobs is missing" : L"--parts is missing";
        return false;
    }
    if (i + 1 != arguments.size() || arguments[i].empty()) {
        // For example, "--jobs 2 --parts 3" leaves i at 4 with nothing after it, which gives
        // "SCRIPT is missing". Two names after the options, or an empty script argument, get the
        // other message.
        error = i >= arguments.size() ? L"SCRIPT is missing" : L"one SCRIPT, after the options";
        return false;
    }
    parsed.script = arguments[i];
    options = parsed;
    return true;
}

bool IsPlainFileName(const std::wstring& name) {
    if (name.empty()) return false;
    for (wchar_t c : name) {
        const auto u = static_cast<unsigned long>(c);
        const bool ascii = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'.' || c == L'_' || c == L'-';
        if (ascii) continue;
        // Beyond ASCII: the letters of Latin-1 and everything from U+0100
        // on, except blanks, the general punctuation block (spaces, joiners,
        // quotes), the ideographic space and the byte order mark.
        const bool latin1Letter = u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
        // For example, U+00E9 passes as a Latin-1 letter, while U+00D7 and U+2003 are refused.
        const bool beyond = u >= 0x100 && !(u >= 0x2000 && u <= 0x206F) && u != 0x1680 && u != 0x3000 && u != 0xFEFF;
        if (!latin1Letter && !beyond) return false;
    }
    return true;
}

std::wstring WorkerCommandLine(const std::wstring& interpreter, const std::wstring& script, const std::wstring& mark) {
    return L"\"" + interpreter + L"\" " + WorkerArguments(script, mark);
}

}  // namespace runparts
