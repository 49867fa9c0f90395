// Starts a program, waits for it, and returns its output and exit status.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1; // -1: ended by a signal
    std::string out;
    std::string err;
};

// Arguments are UTF-8; on Windows they go through the wide calls.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);

// A program left running while the test watches its output.
class CStartedProcess {
public:
    CStartedProcess(const std::string& program, const std::vector<std::string>& args);
    ~CStartedProcess(); // kills it when still running
    CStartedProcess(const CStartedProcess&) = delete;
    CStartedProcess& operator=(const CStartedProcess&) = delete;

    bool Started() const;
    // Waits until standard output holds at least `lines` line ends; false
    // when the program ended first or `seconds` passed.
    bool WaitForLines(std::size_t lines, int seconds);
    std::string OutputSoFar();
    // SIGINT, as Ctrl+C sends it (not on Windows).
    void Interrupt();
    // Ends it at once: SIGKILL, or TerminateProcess on Windows.
    void Kill();
    ProcessResult Wait();

    struct State;

private:
    std::unique_ptr<State> m_state;
};
