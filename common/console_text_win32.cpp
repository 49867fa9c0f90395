/*
 * Writes wide or UTF-8 text to a standard handle, using WriteConsoleW when the handle is a console
 * and raw UTF-8 bytes otherwise, and tells the code page cmd reads scripts in.
 */
#include "common/console_text_win32.h"

#include <string>

#include "common/text_convert.h"

namespace common {

UINT ScriptCodePage() {
    // Zero means the process has no console, hence the OEM fallback.
    const UINT cp = GetConsoleOutputCP();
    return cp != 0 ? cp : GetOEMCP();
}
namespace {

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, which is how a redirected handle is told apart.
    return GetConsoleMode(handle, &mode) != 0;
}

void WriteBytes(HANDLE handle, std::string_view bytes) {
    DWORD done = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

void WriteWide(HANDLE handle, std::wstring_view text) {
    DWORD done = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

}  // namespace

void WriteConsoleText(HANDLE handle, std::wstring_view text) {
    if (!Usable(handle) || text.empty()) return;
    if (IsConsole(handle))
        WriteWide(handle, text);
    else
        WriteBytes(handle, WideToUtf8(text));
}

void WriteConsoleUtf8(HANDLE handle, std::string_view utf8) {
    if (!Usable(handle) || utf8.empty()) return;
    // Console output goes through the wide call, so UTF-8 is decoded first; redirected bytes pass
    // as they are.
    if (IsConsole(handle))
        WriteWide(handle, Utf8ToWide(utf8));
    else
        WriteBytes(handle, utf8);
}

}  // namespace common
