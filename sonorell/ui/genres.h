#pragma once

#include <string>
#include <vector>

namespace sonorell::ui {

// The genre names the tag options dialog offers, in the order it shows
// them (ID3v1 with the Winamp extension, sorted without regard to capitals).
const std::vector<std::wstring>& GenreNames();

}  // namespace sonorell::ui
