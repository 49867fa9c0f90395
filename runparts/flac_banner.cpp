/*
 * Removes the repeats of flac's four-line banner from a part's lines and keeps the first one this
 * BannerOnce object sees. The object's flag carries that across calls, so it holds for all of a
 * run's parts.
 */
#include "runparts/flac_banner.h"

namespace runparts {
namespace {

bool StartsWith(const std::wstring& text, const wchar_t* start) {
    return text.rfind(start, 0) == 0;
}

// Whether the banner's four lines of text begin at `at`.
bool BannerAt(const std::vector<std::wstring>& lines, std::size_t at) {
    return at + 4 <= lines.size() && StartsWith(lines[at], L"flac ") && StartsWith(lines[at + 1], L"Copyright (C) ") &&
           StartsWith(lines[at + 2], L"flac comes with ABSOLUTELY NO WARRANTY.") &&
           StartsWith(lines[at + 3], L"welcome to redistribute it under certain conditions.");
}

}  // namespace

std::vector<std::wstring> BannerOnce::Filter(std::vector<std::wstring> lines) {
    std::vector<std::wstring> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!BannerAt(lines, i)) {
            kept.push_back(lines[i]);
            continue;
        }
        if (!shown_) {
            shown_ = true;
            for (std::size_t k = i; k < i + 4; ++k) kept.push_back(lines[k]);
        } else {
            // With the blank lines around it.
            if (!kept.empty() && kept.back().empty()) kept.pop_back();
            if (i + 4 < lines.size() && lines[i + 4].empty()) ++i;
        }
        // Together with the loop's own ++i, this moves past the four banner lines; when a repeat
        // is followed by a blank line, i was already advanced once, so five lines are passed in
        // all.
        i += 3;
    }
    return kept;
}

}  // namespace runparts
