// The whole tool over its arguments (UTF-8, no program name): tags each
// file in turn, one line per file on `out`, problems on `err`.
// Exit status: 0 all files tagged, 1 a file failed, 2 bad command line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tag/file_access.h"

namespace tag {

using LineWriter = std::function<void(const std::string& utf8Line)>;

int RunTagTool(const std::vector<std::string>& args, FileAccess& files, const LineWriter& out, const LineWriter& err);

}  // namespace tag
