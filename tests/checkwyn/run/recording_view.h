// A view that keeps what a run showed, for the run's tests. Its hook runs on
// the worker thread inside each call, so a test can press buttons at an
// exact point of the run.
#pragma once

#include "checkwyn/run/verify_view.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The lines of a log text, split at its line breaks.
inline std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

struct ViewEvent {
    enum Kind { Log, Progress, Buttons, InProgress } kind;
    std::string text;  // Log: the log box's whole text after the call; Buttons: "ok|cancel"; InProgress: the lines
    int value = 0;     // Progress
    bool flag = false; // Log: replace; Progress: reset
};

class CRecordingView : public IVerifyView {
public:
    std::function<void(const ViewEvent&)> hook;

    void ShowLog(const std::string& text, bool bReplace) override
    {
        ViewEvent e{ViewEvent::Log, {}, 0, bReplace};
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_log = bReplace ? text : m_log + text;
            e.text = m_log;
            m_events.push_back(e);
        }
        if (hook)
            hook(e);
    }
    void ShowInProgress(const std::string& lines) override { Record({ViewEvent::InProgress, lines, 0, false}); }
    void SetProgress(int value, bool bReset) override { Record({ViewEvent::Progress, {}, value, bReset}); }
    void UpdateButtons(const char* ok, const char* cancel) override
    {
        Record({ViewEvent::Buttons, std::string(ok) + "|" + cancel, 0, false});
    }

    std::string Log() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }
    std::vector<ViewEvent> Events() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    std::vector<ViewEvent> EventsOf(ViewEvent::Kind kind) const
    {
        std::vector<ViewEvent> out;
        for (const ViewEvent& e : Events())
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

private:
    void Record(const ViewEvent& e)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_events.push_back(e);
        }
        if (hook)
            hook(e);
    }
    mutable std::mutex m_lock;
    std::string m_log;
    std::vector<ViewEvent> m_events;
};
