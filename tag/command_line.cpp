/*
 * Walks the line once with the index i. The program name is skipped by its own simpler rule, and
 * the rest is split into arguments, handling runs of backslashes, quotes and doubled quotes inside
 * quotes. An argument made only of quotes, such as "", is kept as an empty string, and an unclosed
 * quote runs to the end of the line.
 */
#include "tag/command_line.h"

namespace tag {

std::vector<std::u16string> SplitCommandLine(const std::u16string& line) {
    std::vector<std::u16string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    // The program name.
    if (i < n && line[i] == u'"') {
        ++i;
        while (i < n && line[i] != u'"') ++i;
        // An unclosed quote makes the program name run to the end of the line, leaving no
        // arguments.
        if (i < n) ++i;
    } else {
        while (i < n && line[i] != u' ' && line[i] != u'\t') ++i;
    }
    for (;;) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= n) break;
        std::u16string arg;
        bool quoted = false;
        while (i < n) {
            const char16_t c = line[i];
            if (c == u'\\') {
                std::size_t slashes = 0;
                while (i < n && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == u'"') {
                    // For example, three backslashes before a quote give one backslash and a
                    // literal quote. Four give two backslashes, and the quote then opens or closes
                    // a quoted part.
                    arg.append(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                    // An even count leaves the quote to the rules below.
                } else {
                    arg.append(slashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && (c == u' ' || c == u'\t')) break;
            arg += c;
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

}  // namespace tag
