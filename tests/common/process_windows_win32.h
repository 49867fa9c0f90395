// Finding another process's windows from a test driver; shared by the
// drivers of both programs.
#pragma once

#include <windows.h>

#include <cwchar>
#include <vector>

namespace common::testing {

// The visible top-level windows of a process with the given class (e.g.
// "#32770"), in the order EnumWindows visits them.
inline std::vector<HWND> WindowsOfProcess(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        std::vector<HWND> found;
    } search{processId, className, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (pid == s->processId && IsWindowVisible(window) && std::wcscmp(name, s->className) == 0) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace common::testing
