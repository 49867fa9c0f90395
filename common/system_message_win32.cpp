/*
 * Turns a Windows error code into the system's message text, trimmed, with a numbered fallback.
 */
#include "common/system_message_win32.h"

#include "common/text_convert.h"

namespace common {

std::wstring SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text, so the pointer's address is
    // passed and the text is freed with LocalFree; on failure text stays null.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"";
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    // E.g. code 42 with no message gives "error 42".
    return message.empty() ? L"error " + std::to_wstring(code) : message;
}

std::string SystemMessageUtf8(DWORD code) {
    return WideToUtf8(SystemMessage(code));
}

}  // namespace common
