/*
 * Parses the window's command line with the shared option parser, then may join the trailing paths
 * back into one path with spaces. The join happens only for a verify action with two or more paths
 * and no double quote on the line. The paths must also be exactly the line's last words, at least
 * one of them must be missing, and the joined text must exist.
 */
#include "checkwyn/window/window_command_line.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CheckwynOptions ParseWindowCommandLine(const std::string& cmdLine, const IFileSystem& fs)
{
    const std::vector<CommandLineWord> words = SplitCommandLine(cmdLine);
    std::vector<std::string> args;
    for (const CommandLineWord& word : words)
        args.push_back(word.text);
    CheckwynOptions options = ParseOptions(args, false);
    const std::size_t nPaths = options.paths.size();
    if (options.action != CheckwynOptions::Action::Verify || nPaths < 2 || cmdLine.find('"') != std::string::npos)
        return options;

    // The paths must be the line's last words for them to be one path.
    for (std::size_t i = 0; i < nPaths; ++i)
        if (words[words.size() - nPaths + i].text != options.paths[i])
            return options;
    // For an unquoted C:\My Files, the words "C:\My" and "Files" become the text from the first
    // word's start to the line's end, with trailing blanks removed.
    std::string whole = cmdLine.substr(words[words.size() - nPaths].start);
    while (!whole.empty() && IsBlank(whole.back()))
        whole.pop_back();
    bool bAllThere = true;
    for (const std::string& path : options.paths)
        bAllThere = bAllThere && fs.KindOf(path) != IFileSystem::PathKind::Missing;
    if (!bAllThere && fs.KindOf(whole) != IFileSystem::PathKind::Missing)
        options.paths = {whole};
    return options;
}
