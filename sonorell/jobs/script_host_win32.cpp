#include "sonorell/jobs/script_host_win32.h"

#include <cwctype>
#include <string>
#include <vector>

#include "common/console_text_win32.h"
#include "common/text_convert.h"
#include "sonorell/jobs/script_values.h"

namespace sonorell {
namespace {

std::wstring PathKey(const std::wstring& path) {
    std::wstring key = path;
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(c));
    return key;
}

}  // namespace

Win32ScriptHost::~Win32ScriptHost() {
    for (auto& [path, process] : running_) CloseHandle(process);
}

bool Win32ScriptHost::CarriesExactly(const std::wstring& text) {
    // The code page cmd, win2dos and runparts read the script in, the
    // console's (common::ScriptCodePage, as they ask it): in this program's
    // console the one its user may have switched (to 65001, say), in a new
    // console the OEM code page it starts with.
    const UINT page = console_ == ScriptConsole::ThisProgramsConsole ? common::ScriptCodePage() : GetOEMCP();
    return common::CarriedThroughCodePages(text, GetACP(), page);
}

bool Win32ScriptHost::WriteTextFile(const std::wstring& text, const std::wstring& path, bool append) {
    HANDLE file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string bytes = common::WideToAnsi(text);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const BOOL closed = CloseHandle(file);
    return ok && closed && written == bytes.size();
}

bool Win32ScriptHost::StartScript(const std::wstring& path, ShowState show,
                                  const std::vector<ScriptVariable>& variables) {
    // The path is quoted: unquoted, a path with spaces would let the system
    // try "C:\Program.exe" and the like before the script.
    std::wstring commandLine = L"\"" + path + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');

    std::wstring environment;
    if (!variables.empty()) {
        wchar_t* inherited = GetEnvironmentStringsW();
        if (!inherited) return false;
        const wchar_t* end = inherited;
        while (*end) end += wcslen(end) + 1;
        environment =
            EnvironmentBlock(std::wstring(inherited, static_cast<std::size_t>(end - inherited) + 1), variables);
        FreeEnvironmentStringsW(inherited);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    const bool own = console_ == ScriptConsole::ThisProgramsConsole;
    if (own) {
        // The script reads and writes where this program does, its errors
        // into its output: flac writes to standard error, runparts (several
        // files at once) writes each part's output to standard output, and
        // a caller that captures one stream gets flac's lines in both forms.
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    PROCESS_INFORMATION process{};
    const DWORD flags = (own ? 0 : CREATE_NEW_CONSOLE) | (environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT);
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, own ? TRUE : FALSE, flags,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    const std::wstring key = PathKey(path);
    auto it = running_.find(key);
    if (it != running_.end()) CloseHandle(it->second);
    running_[key] = process.hProcess;
    return true;
}

bool Win32ScriptHost::IsScriptRunning(const std::wstring& path) {
    auto it = running_.find(PathKey(path));
    if (it == running_.end()) return false;
    if (WaitForSingleObject(it->second, 0) == WAIT_TIMEOUT) return true;
    CloseHandle(it->second);
    running_.erase(it);
    return false;
}

HANDLE Win32ScriptHost::ProcessOf(const std::wstring& path) const {
    const auto it = running_.find(PathKey(path));
    return it == running_.end() ? nullptr : it->second;
}

bool Win32ScriptHost::WaitForScripts(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (auto it = running_.begin(); it != running_.end();) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = spent >= milliseconds ? 0 : milliseconds - spent;
        if (WaitForSingleObject(it->second, left) != WAIT_OBJECT_0) return false;
        CloseHandle(it->second);
        it = running_.erase(it);
    }
    return true;
}

}  // namespace sonorell
