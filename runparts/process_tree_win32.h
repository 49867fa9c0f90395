// Ending a process with everything it started, where no job object holds
// them: Windows 7 knows no nested jobs, so a runparts that sits in a job
// which forbids breaking away cannot put its parts into jobs of their own.
#pragma once

#include <windows.h>

namespace runparts {

// Ends process `root` and every process whose parent chain leads to it (as
// a process snapshot shows them), leaving out the calling process.
void EndProcessTree(DWORD root);

}  // namespace runparts
