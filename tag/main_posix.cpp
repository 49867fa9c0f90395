// The tagger on POSIX systems: the arguments are UTF-8 already.
#include <cstdio>
#include <string>
#include <vector>

#include "tag/tag_tool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tag::RunTagTool(
        args, tag::SystemFiles(), [](const std::string& line) { std::printf("%s\n", line.c_str()); },
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}
