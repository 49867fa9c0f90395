/*
 * Runs a child program through CreateProcessW with its standard output and error on two anonymous
 * pipes, reading each on its own blocking thread. Both threads append to the shared State under
 * its mutex and count down nOpen as their pipe ends, which lets WaitForLines stop once all output
 * is in. Wait joins both readers before waiting on the process handle, so the result holds all
 * output and the exit code. Interrupt does nothing here, so only Kill can stop a child early.
 */
#include "tests/checkwyn/cli/process.h"

#include "common/text_convert.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::wstring Quote(const std::wstring& arg)
{
    // Quoting as CommandLineToArgvW reads it back.
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character: before a quote they are doubled and
        // one more escapes the quote, otherwise they stay as they are, so a\"b comes out as
        // "a\\\"b".
        if (c == L'"')
            out.append(slashes * 2 + 1, L'\\');
        else
            out.append(slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

struct CStartedProcess::State {
    HANDLE process = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    ProcessResult result;
    int nOpen = 0;
    bool bWaited = false;
    std::thread outReader, errReader;
};

namespace {

void Collect(CStartedProcess::State& state, HANDLE pipe, bool bOut)
{
    char buffer[4096];
    DWORD n;
    // ReadFile fails once every write end is closed, which ends the loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        std::lock_guard<std::mutex> guard(state.lock);
        (bOut ? state.result.out : state.result.err).append(buffer, n);
        state.changed.notify_all();
    }
    CloseHandle(pipe);
    std::lock_guard<std::mutex> guard(state.lock);
    --state.nOpen;
    state.changed.notify_all();
}

} // namespace

CStartedProcess::CStartedProcess(const std::string& program, const std::vector<std::string>& args)
    : m_state(std::make_unique<State>())
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    // Only the write ends are inherited; the read ends stay with the parent.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = Quote(common::Utf8ToWide(program));
    for (const std::string& a : args)
        commandLine += L" " + Quote(common::Utf8ToWide(a));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The parent's write-end copies are closed so the pipes end when the child's copies close.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        return;
    }
    CloseHandle(process.hThread);
    m_state->process = process.hProcess;
    m_state->nOpen = 2;
    m_state->outReader = std::thread(Collect, std::ref(*m_state), outRead, true);
    m_state->errReader = std::thread(Collect, std::ref(*m_state), errRead, false);
}

CStartedProcess::~CStartedProcess()
{
    if (m_state->process && !m_state->bWaited) {
        Kill();
        Wait();
    }
}

bool CStartedProcess::Started() const
{
    return m_state->process != nullptr;
}

bool CStartedProcess::WaitForLines(std::size_t lines, int seconds)
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    const auto enough = [&] {
        std::size_t n = 0;
        for (char c : m_state->result.out)
            n += c == '\n';
        return n >= lines;
    };
    m_state->changed.wait_for(guard, std::chrono::seconds(seconds), [&] { return enough() || m_state->nOpen == 0; });
    return enough();
}

std::string CStartedProcess::OutputSoFar()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->result.out;
}

void CStartedProcess::Interrupt()
{
    // A console control event cannot be aimed at one child here.
}

void CStartedProcess::Kill()
{
    if (m_state->process)
        TerminateProcess(m_state->process, 137);
}

ProcessResult CStartedProcess::Wait()
{
    if (!m_state->process || m_state->bWaited)
        return m_state->result;
    m_state->outReader.join();
    m_state->errReader.join();
    WaitForSingleObject(m_state->process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(m_state->process, &code);
    // The exit code is returned as it is, with no signal case as on POSIX.
    m_state->result.status = int(code);
    CloseHandle(m_state->process);
    m_state->bWaited = true;
    return m_state->result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args)
{
    CStartedProcess process(program, args);
    return process.Wait();
}
