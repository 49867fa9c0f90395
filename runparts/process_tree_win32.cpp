#include "runparts/process_tree_win32.h"

#include <tlhelp32.h>

#include <vector>

namespace runparts {

namespace {

void End(DWORD id) {
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, id);
    if (h == nullptr) return;
    TerminateProcess(h, 1);
    CloseHandle(h);
}

}  // namespace

void EndProcessTree(DWORD root) {
    // The root first, so that it starts nothing more; then, pass after pass,
    // whatever the ended ones had started (a snapshot still names an ended
    // parent), until a pass finds nothing new.
    std::vector<DWORD> tree{root};
    End(root);
    for (bool grew = true; grew;) {
        grew = false;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            bool known = false, parentKnown = false;
            for (DWORD id : tree) {
                known = known || id == entry.th32ProcessID;
                parentKnown = parentKnown || id == entry.th32ParentProcessID;
            }
            if (parentKnown && !known && entry.th32ProcessID != GetCurrentProcessId()) {
                tree.push_back(entry.th32ProcessID);
                End(entry.th32ProcessID);
                grew = true;
            }
        }
        CloseHandle(snapshot);
    }
}

}  // namespace runparts
