// flac prints its banner (a blank line, its name and version, three lines
// of copyright and licence, a blank line) each time it starts. A job of
// many files would show it in every file's block; the console shows it
// once, with the first part that printed it.
#pragma once

#include <string>
#include <vector>

namespace runparts {

class BannerOnce {
public:
    // The part's screen lines without the banner when it was shown before.
    std::vector<std::wstring> Filter(std::vector<std::wstring> lines);

private:
    bool shown_ = false;
};

}  // namespace runparts
