// A stand-in for a process outside a worker's reach that keeps its output
// pipe open, for runparts' tests:
//   holdpipe PID FILE
// gives process PID a copy of this program's standard output handle and
// writes the copy's value (a decimal number) into FILE, then ends. The
// pipe stays open in PID until PID closes the copy.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const DWORD pid = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    HANDLE target = OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid);
    if (target == nullptr) return 3;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), target, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return 4;
    CloseHandle(target);
    const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(copy));
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 5;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, value.data(), static_cast<DWORD>(value.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == value.size() ? 0 : 6;
}
