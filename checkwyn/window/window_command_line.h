// The window's command line after the program name: checkwyn-cli's options
// and paths (see checkwyn/core/options.h), split as a command line is.
// A line without double quotes whose paths, taken together with the blanks
// between them, name one file or folder that exists, while the single
// words do not, is that one path: an unquoted path with spaces works.
#pragma once

#include "checkwyn/core/file_system.h"
#include "checkwyn/core/options.h"

#include <string>

CheckwynOptions ParseWindowCommandLine(const std::string& cmdLine, const IFileSystem& fs);
