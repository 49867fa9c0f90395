/*
 * Runs a child program with its standard output and error on two pipes and gathers both on one
 * reader thread that polls them together. The thread appends to the shared State under its mutex
 * and signals the condition variable, which WaitForLines and OutputSoFar read against. Wait joins
 * that thread before reaping the child, so the returned result holds all output. A started process
 * is waited once; the destructor kills and reaps one that was not.
 */
#include "tests/checkwyn/cli/process.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

struct CStartedProcess::State {
    pid_t pid = -1;
    std::mutex lock;
    std::condition_variable changed;
    ProcessResult result;
    bool bOutputEnded = false;
    bool bWaited = false;
    std::thread reader;
};

namespace {

void ReadBoth(CStartedProcess::State& state, int out, int err)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too: a closed pipe then reads 0 bytes, its fd is closed and set to
            // -1, which poll skips, and the loop ends once both pipes are gone.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard<std::mutex> guard(state.lock);
                (i == 0 ? state.result.out : state.result.err).append(buffer, std::size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
        // Woken after each poll round so WaitForLines recounts the lines.
        state.changed.notify_all();
    }
    std::lock_guard<std::mutex> guard(state.lock);
    state.bOutputEnded = true;
    state.changed.notify_all();
}

} // namespace

CStartedProcess::CStartedProcess(const std::string& program, const std::vector<std::string>& args)
    : m_state(std::make_unique<State>())
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child only fds 1 and 2 keep the pipes' write ends, so end of output arrives when
        // the child's copies close.
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; Wait then reports status 127.
        _exit(127);
    }
    // The parent drops its write ends, or the reader would never see end of file.
    close(out[1]);
    close(err[1]);
    m_state->pid = pid;
    m_state->reader = std::thread(ReadBoth, std::ref(*m_state), out[0], err[0]);
}

CStartedProcess::~CStartedProcess()
{
    if (m_state->pid > 0 && !m_state->bWaited) {
        Kill();
        Wait();
    }
}

bool CStartedProcess::Started() const
{
    return m_state->pid > 0;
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
    m_state->changed.wait_for(guard, std::chrono::seconds(seconds), [&] { return enough() || m_state->bOutputEnded; });
    return enough();
}

std::string CStartedProcess::OutputSoFar()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->result.out;
}

void CStartedProcess::Interrupt()
{
    if (m_state->pid > 0)
        kill(m_state->pid, SIGINT);
}

void CStartedProcess::Kill()
{
    if (m_state->pid > 0)
        kill(m_state->pid, SIGKILL);
}

ProcessResult CStartedProcess::Wait()
{
    if (m_state->pid <= 0 || m_state->bWaited)
        return m_state->result;
    if (m_state->reader.joinable())
        m_state->reader.join();
    int status = 0;
    waitpid(m_state->pid, &status, 0);
    m_state->bWaited = true;
    // A child ended by a signal, as after Kill, gets -1.
    m_state->result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_state->result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args)
{
    CStartedProcess process(program, args);
    return process.Wait();
}
