/*
 * Builds the job-count choices from the processor count and reads a stored choice back, clamping a
 * signed whole number into 1..top and rejecting any other text.
 */
#include "sonorell/ui/job_count.h"

#include <algorithm>

namespace sonorell::ui {

int JobCountTop(int processors) {
    return std::max(processors, 1);
}

std::vector<std::wstring> JobCountChoices(int processors) {
    std::vector<std::wstring> choices;
    for (int n = 1; n <= JobCountTop(processors); ++n) choices.push_back(std::to_wstring(n));
    return choices;
}

std::optional<int> StoredJobCount(const std::wstring& text, int processors) {
    std::size_t at = text.find_first_not_of(L" \t");
    const std::size_t end = text.find_last_not_of(L" \t");
    if (at == std::wstring::npos) return std::nullopt;
    bool negative = false;
    if (text[at] == L'-' || text[at] == L'+') {
        negative = text[at] == L'-';
        ++at;
    }
    // A sign with no digits after it, such as "-", is rejected.
    if (at > end) return std::nullopt;
    const int top = JobCountTop(processors);
    // Counted only as far as the top: a longer number is clamped, not wrapped.
    long long value = 0;
    for (std::size_t i = at; i <= end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        // With top 4, "123" runs 1, 5, 5 and ends clamped to 4.
        value = std::min<long long>(value * 10 + (text[i] - L'0'), static_cast<long long>(top) + 1);
    }
    // Negative numbers and zero end at 1 after the clamp.
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, 1, top));
}

}  // namespace sonorell::ui
