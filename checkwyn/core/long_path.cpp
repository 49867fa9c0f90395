#include "checkwyn/core/long_path.h"

#include <vector>

namespace {

bool IsSlash(char c)
{
    return c == '\\' || c == '/';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A trailing separator stays: "D:\music\" names a folder as given.
std::string Normalised(const std::string& root, const std::string& rest)
{
    std::string out = JoinPathNames(root, rest, '\\', IsSlash);
    // out.size() > root.size() holds only when some name is left. Root "\\?\D:\" with rest
    // "music\" gives "\\?\D:\music\", but rest "..\" leaves just the root, with no second
    // backslash.
    if (!rest.empty() && IsSlash(rest.back()) && out.size() > root.size())
        out += '\\';
    return out;
}

} // namespace

std::string JoinPathNames(const std::string& root, const std::string& rest, char separator, bool (*isSeparator)(char))
{
    std::vector<std::string> names;
    std::string name;
    const auto flush = [&] {
        // A ".." at the root is dropped, so "a\..\..\b" gives "b".
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        name.clear();
    };
    for (const char c : rest) {
        if (isSeparator(c))
            flush();
        else
            name += c;
    }
    flush();
    std::string out = root;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? std::string(1, separator) : std::string()) + names[i];
    return out;
}

std::string ExtendedLengthPath(const std::string& path)
{
    if (path.size() < kExtendedFrom)
        return path;
    if (path.size() >= 4 && IsSlash(path[0]) && IsSlash(path[1]) && (path[2] == '?' || path[2] == '.') &&
        IsSlash(path[3]))
        return path;
    if (IsLetter(path[0]) && path[1] == ':' && IsSlash(path[2]))
        return Normalised("\\\\?\\" + path.substr(0, 2) + "\\", path.substr(3));
    if (IsSlash(path[0]) && IsSlash(path[1])) {
        // \\server\share\rest: the server and share stay as the root.
        const std::size_t server = path.find_first_of("\\/", 2);
        // With no server name, or no separator after it, there is no share to keep as the root.
        if (server == std::string::npos || server == 2)
            return path;
        const std::size_t share = path.find_first_of("\\/", server + 1);
        const std::string root =
            "\\\\?\\UNC\\" + path.substr(2, server - 2) + "\\" +
            path.substr(server + 1, share == std::string::npos ? std::string::npos : share - server - 1);
        return share == std::string::npos ? root : Normalised(root + "\\", path.substr(share + 1));
    }
    return path;
}
