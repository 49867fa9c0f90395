/*
 * Keeps the state file in UTF-16 so that the wide private-profile calls store every character.
 * WriteString runs MakeUnicodeProfileFile before each write, which creates, checks or converts the
 * file. GetString only reads and never touches the file. Strings cross the interface as UTF-8 and
 * are widened at each call. WriteWhole writes a whole buffer through a fresh handle, and succeeds
 * only when every byte is written and the handle closes.
 */
#include "sonorell/state/unicode_profile_win32.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "common/replace_file.h"
#include "common/text_convert.h"

namespace sonorell::state {
namespace {

// The byte-order mark that every converted file starts with. The loop below writes each unit low
// byte first, which matches this order.
const char kMark[] = {'\xFF', '\xFE'};

bool WriteWhole(const std::wstring& path, const std::string& bytes, DWORD disposition) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // An empty buffer skips WriteFile. Then written stays 0, equal to the size, so success rests
    // on the create and the close alone.
    const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const BOOL closed = CloseHandle(h);
    return ok && closed && written == bytes.size();
}

}  // namespace

bool MakeUnicodeProfileFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Only a missing file is created. Any other open failure, such as denied access, gives
        // false. CREATE_NEW also fails if the file appears in the meantime, so an existing file is
        // never overwritten here.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        return WriteWhole(path, std::string(kMark, 2), CREATE_NEW);
    }
    LARGE_INTEGER size{};
    std::string bytes;
    // Files of 64 MiB or more are refused. This also keeps the size within the DWORD that ReadFile
    // is given.
    bool read = GetFileSizeEx(h, &size) && size.QuadPart < 64 * 1024 * 1024;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        read = bytes.empty() ||
               (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(h);
    if (!read) return false;
    // A file that already starts with the mark is taken as UTF-16 and nothing is written.
    if (bytes.size() >= 2 && bytes[0] == kMark[0] && bytes[1] == kMark[1]) return true;
    // An ANSI file (or an empty one): the same text in UTF-16.
    const std::wstring text = common::AnsiToWide(bytes);
    std::string utf16(kMark, 2);
    for (wchar_t c : text) {
        // Each 16-bit unit goes out low byte first. For example, U+00E9 becomes the bytes E9 00,
        // and a character past U+FFFF arrives here already as two units.
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>((c >> 8) & 0xFF);
    }
    // Through a flushed temporary file beside it that takes its place in
    // one step, so neither a failed write nor a stop loses the settings.
    std::string error;
    // The error text is dropped, so a caller only sees false.
    return common::WriteFileReplacing(common::WideToUtf8(path), utf16, error);
}

bool Win32UnicodeProfile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                                      const std::string& path) {
    const std::wstring file = common::Utf8ToWide(path);
    // The conversion must come before the write. Otherwise the wide call would keep or create a
    // file in the ANSI code page.
    if (!MakeUnicodeProfileFile(file)) return false;
    return WritePrivateProfileStringW(common::Utf8ToWide(section).c_str(), common::Utf8ToWide(key).c_str(),
                                      common::Utf8ToWide(value).c_str(), file.c_str()) != FALSE;
}

std::string Win32UnicodeProfile::GetString(const std::string& section, const std::string& key, std::size_t bufferSize,
                                           const std::string& path) {
    // Zero leaves no room for the terminator, and a size above UINT_MAX would not fit the DWORD
    // parameter. Both give an empty result.
    if (bufferSize == 0 || bufferSize > UINT_MAX) return std::string();
    std::vector<wchar_t> buffer(bufferSize, L'\0');
    const DWORD copied =
        GetPrivateProfileStringW(common::Utf8ToWide(section).c_str(), common::Utf8ToWide(key).c_str(), L"",
                                 buffer.data(), static_cast<DWORD>(bufferSize), common::Utf8ToWide(path).c_str());
    // The count excludes the terminator. For example, with a bufferSize of 5 and a stored
    // "abcdefg", the call cuts the value and reports 4, giving "abcd".
    std::size_t length = std::min<std::size_t>(copied, bufferSize - 1);
    // Cutting at the first NUL keeps any embedded terminator out of the result.
    length = static_cast<std::size_t>(std::find(buffer.data(), buffer.data() + length, L'\0') - buffer.data());
    return common::WideToUtf8(std::wstring(buffer.data(), length));
}

}  // namespace sonorell::state
