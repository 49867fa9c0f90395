// The checkwyn-cli that the tests start (CHECKWYN_CLI, set by the build) and
// the line end it prints.
#pragma once

#include <string>

inline std::string CliPath()
{
    std::string path = CHECKWYN_CLI;
#ifdef _WIN32
    // Built on the Linux side; Wine sees that tree on drive Z:.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
#endif
    return path;
}

#ifdef _WIN32
inline const char* const kLineEnd = "\r\n";
#else
inline const char* const kLineEnd = "\n";
#endif
