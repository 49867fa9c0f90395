// checkwyn-cli's view of the run: each whole line of the log on standard
// output as soon as it and every line before it are known, and a progress
// line on standard error, redrawn in place, when that is a terminal.
#pragma once

#include "checkwyn/run/verify_view.h"

#include <string>
#include <vector>

class CConsoleView : public IVerifyView {
public:
    explicit CConsoleView(bool bProgressLine) : m_bProgressLine(bProgressLine) {}

    bool WantsWholeLines() const override { return true; }
    void ShowLines(const std::vector<std::string>& lines) override;
    void ShowFiles(std::size_t nDone, std::size_t nTotal, const std::string& current) override;
    void ShowState(RunState) override {}
    void RunRefused(const std::string& why) override { m_refusal = why; }
    void RunEnded(const RunTotals& totals) override;

    // Read once the run's thread has ended.
    const RunTotals& Totals() const { return m_totals; }
    const std::string& Refusal() const { return m_refusal; }

private:
    void ClearProgressLine();

    static constexpr std::size_t kWidth = 78;
    bool m_bProgressLine;
    std::size_t m_nShown = 0; // characters of the progress line on the screen
    RunTotals m_totals;
    std::string m_refusal;
};
