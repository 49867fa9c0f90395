/*
 * On Windows, paths reach the C library unchanged and reach file replacement converted from ANSI
 * to UTF-8.
 */
#include "common/text_convert.h"
#include "sonorell/state/ini_file_profile.h"

namespace sonorell::state {

std::string LocalFilePath(const std::string& path) {
    return path;
}

std::string ReplaceableFilePath(const std::string& localPath) {
    return common::WideToUtf8(common::AnsiToWide(localPath));
}

}  // namespace sonorell::state
