// The choices of the main window's cmbJobs: how many files a per-file job
// works on at once, from 1 up to the number of processors.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonorell::ui {

// The most files at once the window offers: the processor count, at least 1.
int JobCountTop(int processors);

// "1" up to JobCountTop(processors), in that order.
std::vector<std::wstring> JobCountChoices(int processors);

// A stored choice read back: a whole number (blanks around it allowed)
// brought into 1..JobCountTop(processors); nothing for any other text, so
// the control keeps what it shows.
std::optional<int> StoredJobCount(const std::wstring& text, int processors);

}  // namespace sonorell::ui
