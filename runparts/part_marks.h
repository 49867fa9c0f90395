// The line a worker writes after each part: its run's mark, a space and the
// part's exit code (see worker_launcher_win32.h).
#pragma once

#include <string>

namespace runparts {

// Finds the end-of-part line in `output`, what a worker has written so far.
// The text before the mark goes to `before` and the code to `code`; what
// follows the line stays in `output`. False, with nothing moved, while the
// line is not all there (no line break after it yet). A code that is not
// a number counts as 1.
bool TakePartEnd(std::string& output, const std::string& mark, std::string& before, int& code);

}  // namespace runparts
