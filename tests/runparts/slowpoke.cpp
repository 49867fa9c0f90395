// A stand-in for a tool that takes its time, for runparts' tests:
//   slowpoke LABEL LINES DELAY_MS EXIT [HERE THERE]
// writes LINES lines "LABEL line i" (LINES 0: without end), each after a
// progress text "LABEL i%" that it goes back over with "\r" as flac does,
// DELAY_MS apart, flushing each, then "LABEL Café 晨曲" in UTF-8 and one
// line to stderr, and exits with EXIT. With HERE and THERE it first creates
// the file HERE and waits (at most 30 s, else exit 9) until THERE exists: two
// parts that meet that way ran at the same time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5 && argc != 7) return 2;
    const wchar_t* label = argv[1];
    const int lines = _wtoi(argv[2]);
    const int delay = _wtoi(argv[3]);
    const int exitCode = _wtoi(argv[4]);
    char name[256];
    WideCharToMultiByte(CP_UTF8, 0, label, -1, name, sizeof(name), nullptr, nullptr);
    if (argc == 7) {
        HANDLE here = CreateFileW(argv[5], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (here != INVALID_HANDLE_VALUE) CloseHandle(here);
        int waited = 0;
        while (GetFileAttributesW(argv[6]) == INVALID_FILE_ATTRIBUTES) {
            if (waited >= 30000) return 9;
            Sleep(20);
            waited += 20;
        }
    }
    for (int i = 1; lines == 0 || i <= lines; ++i) {
        std::printf("%s %d%%\r", name, lines == 0 ? 0 : i * 100 / lines);
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(delay));
        std::printf("%s line %d\n", name, i);
        std::fflush(stdout);
    }
    std::printf("%s Caf\xC3\xA9 \xE6\x99\xA8\xE6\x9B\xB2\n", name);
    std::fflush(stdout);
    std::fprintf(stderr, "%s to stderr\n", name);
    return exitCode;
}
