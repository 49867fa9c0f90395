// Starting a program from a test driver. Wine on a loaded machine now and
// then fails to start a process whose start-up it could not finish; a few
// tries tell that from a program that cannot start at all. Shared by the
// drivers of every program's tests.
#pragma once

#include <windows.h>

namespace common::testing {

// CreateProcessW, tried up to three times; on failure GetLastError()
// holds the last try's error.
inline BOOL StartProcess(LPWSTR commandLine, BOOL inheritHandles, DWORD flags, LPCWSTR folder, STARTUPINFOW* startup,
                         PROCESS_INFORMATION* process) {
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessW(nullptr, commandLine, nullptr, nullptr, inheritHandles, flags, nullptr, folder,
                                 startup, process);
    }
    return started;
}

}  // namespace common::testing
