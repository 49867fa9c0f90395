#include "sonorell/ui/processor_count_win32.h"

#include <windows.h>

namespace sonorell::ui {

int ProcessorCount() {
    // All groups: a machine with more than 64 logical processors has
    // several, and the programs a script starts spread over them.
    DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (count == 0) {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        count = info.dwNumberOfProcessors;
    }
    return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace sonorell::ui
