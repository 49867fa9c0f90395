/*
 * Turns each backslash of a store path into a slash for the C library; the replaceable path is
 * returned unchanged.
 */
#include "sonorell/state/ini_file_profile.h"

namespace sonorell::state {

std::string LocalFilePath(const std::string& path) {
    std::string local = path;
    for (char& c : local) {
        if (c == '\\') c = '/';
    }
    return local;
}

std::string ReplaceableFilePath(const std::string& localPath) {
    return localPath;
}

}  // namespace sonorell::state
