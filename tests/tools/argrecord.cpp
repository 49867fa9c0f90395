// Stand-in for an outside tool (Tag.exe, win2dos): appends the arguments
// it received, as the C run time split them, to "<its own name>.args.txt"
// beside itself, one argument a line in UTF-8, each call ended by a line
// "--end--". The tests read that file to see what the tool really got
// after the command interpreter had parsed the script line.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/text_convert.h"

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (n == 0) return 2;
    std::wstring record(self, n);
    const auto dot = record.rfind(L'.');
    if (dot != std::wstring::npos) record.resize(dot);
    record += L".args.txt";

    std::string text;
    for (int i = 1; i < argc; ++i) text += common::WideToUtf8(argv[i]) + "\n";
    text += "--end--\n";

    // Several calls may follow each other quickly; retry while another
    // holds the file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE h =
            CreateFileW(record.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(h);
            return 0;
        }
        Sleep(20);
    }
    return 3;
}
