// A view that keeps what a run showed, for the run's tests: as the window
// takes the log (text), or as the console program does (whole lines). Its
// hook runs on the worker thread inside each call, so a test can press
// buttons at an exact point of the run. The state shows as the window's
// button texts.
#pragma once

#include "checkwyn/run/verify_view.h"
#include "checkwyn/window/button_texts.h"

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
    void ShowState(RunState state) override
    {
        const RunButtonTexts texts = ButtonTextsFor(state);
        Record({ViewEvent::Buttons, std::string(texts.ok) + "|" + texts.cancel, 0, false});
    }

    // Whole lines: the console's way. Log() then joins them with line breaks.
    bool bWholeLines = false;
    bool WantsWholeLines() const override { return bWholeLines; }
    void ShowLines(const std::vector<std::string>& lines) override
    {
        std::string text;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const std::string& line : lines) {
                text += (m_log.empty() && text.empty() ? "" : "\r\n") + line;
                m_lines.push_back(line);
            }
            m_log += text;
            text = m_log;
        }
        Record({ViewEvent::Log, text, 0, false});
    }
    void RunEnded(const RunTotals& totals) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_totals = totals;
        ++m_nEnded;
    }
    void RunRefused(const std::string& why) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_refusal = why;
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    RunTotals Totals() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_totals;
    }
    int Ended() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nEnded;
    }
    std::string Refusal() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_refusal;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_log.clear();
        m_lines.clear();
        m_events.clear();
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
    std::vector<std::string> m_lines;
    std::vector<ViewEvent> m_events;
    RunTotals m_totals;
    int m_nEnded = 0;
    std::string m_refusal;
};
