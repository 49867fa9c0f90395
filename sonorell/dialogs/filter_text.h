// The filter list handed to the file dialogs: description and pattern
// pairs, every element ended by a NUL, the whole list by one more NUL.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sonorell {

// The open dialog also accepts "|" between the elements.
std::wstring OpenDialogFilter(const std::wstring& filter);

// The save dialog takes its filter as given.
std::wstring SaveDialogFilter(const std::wstring& filter);

// The description and pattern pairs that a prepared filter offers, in order
// (an unpaired last description offers nothing). Empty for an empty filter.
std::vector<std::pair<std::wstring, std::wstring>> FilterPairs(const std::wstring& prepared);

}  // namespace sonorell
