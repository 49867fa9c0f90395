// The tagger on Windows: the wide command line, split by the usual Windows
// rules, and output a console shows whatever its code page (WriteConsoleW),
// or UTF-8 when it goes to a file or a pipe. Fingerprint lines join the
// lines that our metaflac appends to the same list, which are UTF-8 too.
#include <windows.h>

#include <string>
#include <vector>

#include "common/console_text_win32.h"
#include "common/text_convert.h"
#include "tag/command_line.h"
#include "tag/tag_tool.h"

namespace {

void WriteLine(DWORD which, const std::string& utf8) {
    common::WriteConsoleUtf8(GetStdHandle(which), utf8 + "\r\n");
}

}  // namespace

int main() {
    const wchar_t* line = GetCommandLineW();
    const std::u16string commandLine(reinterpret_cast<const char16_t*>(line));
    std::vector<std::string> args;
    for (const auto& a : tag::SplitCommandLine(commandLine)) args.push_back(common::Utf16ToUtf8(a));
    return tag::RunTagTool(
        args, tag::SystemFiles(), [](const std::string& l) { WriteLine(STD_OUTPUT_HANDLE, l); },
        [](const std::string& l) { WriteLine(STD_ERROR_HANDLE, l); });
}
