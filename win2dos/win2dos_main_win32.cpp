// win2dos FILE: converts the text file in place from the ANSI code page to
// the code page cmd reads scripts in (common::ScriptCodePage: the console's,
// which is the OEM code page unless changed), so that cmd reads the names
// in a script right. The file keeps its length (see oem_conversion.h) and is written
// in place, with one write, because cmd may be reading it at that moment;
// when both code pages are the same it is not touched at all. Its own call
// in the script becomes a remark in the same write (script_checks.h), so
// the script run again is not converted twice; a file that is not text is
// refused and left as it is.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "common/system_message_win32.h"
#include "common/console_text_win32.h"
#include "common/text_convert.h"
#include "win2dos/oem_conversion.h"
#include "win2dos/script_checks.h"

namespace {

void Say(const std::wstring& text) {
    common::WriteConsoleText(GetStdHandle(STD_ERROR_HANDLE), text + L"\r\n");
}

win2dos::CharacterMapping SystemMapping(UINT ansi, UINT oem) {
    win2dos::CharacterMapping m;
    m.ansiLength = [ansi](unsigned char lead) -> std::size_t { return IsDBCSLeadByteEx(ansi, lead) ? 2 : 1; };
    m.toOem = [ansi, oem](const std::string& character) -> std::string {
        wchar_t wide[4] = {};
        const int n = MultiByteToWideChar(ansi, MB_ERR_INVALID_CHARS, character.data(),
                                          static_cast<int>(character.size()), wide, 4);
        if (n <= 0) return {};
        char bytes[8] = {};
        BOOL usedDefault = FALSE;
        const int m =
            WideCharToMultiByte(oem, WC_NO_BEST_FIT_CHARS, wide, n, bytes, sizeof(bytes), nullptr, &usedDefault);
        if (m <= 0 || usedDefault) return {};
        return std::string(bytes, static_cast<std::size_t>(m));
    };
    return m;
}

int Convert(const std::wstring& path) {
    // Shared every way: the cmd that runs this script keeps it open.
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Say(L"win2dos: cannot open " + path + L": " + common::SystemMessage(GetLastError()));
        return 1;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 64 * 1024 * 1024) {
        CloseHandle(h);
        Say(L"win2dos: " + path + L" is too large for a script");
        return 1;
    }
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!text.empty() &&
        (!ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) || got != text.size())) {
        const DWORD e = GetLastError();
        CloseHandle(h);
        Say(L"win2dos: cannot read " + path + L": " + common::SystemMessage(e));
        return 1;
    }
    if (!win2dos::LooksLikeText(text)) {
        CloseHandle(h);
        Say(L"win2dos: " + path + L" is not a text file; it is left unchanged");
        return 1;
    }
    const UINT ansi = GetACP();
    const UINT oem = common::ScriptCodePage();
    if (ansi == oem) {
        CloseHandle(h);
        return 0;
    }
    std::string converted = win2dos::ToOemInPlace(text, SystemMapping(ansi, oem));
    if (converted == text) {
        CloseHandle(h);
        return 0;
    }
    // The call names the script as this run was given it, in the script's
    // (ANSI) code page; a name that code page cannot carry is in no call.
    std::string ownArgument;
    if (common::ToAnsiExact(path, ownArgument)) win2dos::RemarkOwnCalls(converted, ownArgument);
    LARGE_INTEGER start{};
    DWORD written = 0;
    const BOOL ok = SetFilePointerEx(h, start, nullptr, FILE_BEGIN) &&
                    WriteFile(h, converted.data(), static_cast<DWORD>(converted.size()), &written, nullptr) &&
                    written == converted.size() && FlushFileBuffers(h);
    const DWORD e = GetLastError();
    CloseHandle(h);
    if (!ok) {
        Say(L"win2dos: cannot write " + path + L": " + common::SystemMessage(e));
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) {
        Say(L"win2dos: cannot read the command line");
        return 2;
    }
    const std::wstring first = argc >= 2 ? argv[1] : L"";
    int status = 2;
    if (argc == 2 && (first == L"--help" || first == L"/?" || first == L"-h")) {
        Say(L"Usage: win2dos FILE\r\n"
            L"Converts the text file FILE in place from the ANSI code page to the OEM (console)\r\n"
            L"code page, keeping its length; a character the OEM code page lacks becomes '?'.\r\n"
            L"A line of FILE that runs win2dos on FILE becomes a remark, so a script that\r\n"
            L"converts itself is converted once, however often it runs.\r\n"
            L"When both code pages are the same the file is left untouched; a file that is\r\n"
            L"not text is refused and left untouched.");
        status = 0;
    } else if (argc == 2 && first == L"--version") {
        Say(L"win2dos " WIN2DOS_VERSION);
        status = 0;
    } else if (argc != 2 || first.empty()) {
        Say(L"win2dos: give exactly one file (win2dos --help tells more)");
    } else {
        status = Convert(first);
    }
    LocalFree(argv);
    return status;
}
