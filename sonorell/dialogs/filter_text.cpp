#include "sonorell/dialogs/filter_text.h"

#include <algorithm>

namespace sonorell {
namespace {

// Callers may end the last element with a NUL or leave it open; the dialog
// needs every element ended and the list closed by an empty element.
std::wstring Terminated(std::wstring filter) {
    while (!filter.empty() && filter.back() == L'\0') filter.pop_back();
    if (filter.empty()) return filter;  // no filter at all
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

}  // namespace

std::wstring OpenDialogFilter(const std::wstring& filter) {
    std::wstring replaced = filter;
    std::replace(replaced.begin(), replaced.end(), L'|', L'\0');
    return Terminated(std::move(replaced));
}

std::wstring SaveDialogFilter(const std::wstring& filter) {
    return Terminated(filter);
}

std::vector<std::pair<std::wstring, std::wstring>> FilterPairs(const std::wstring& prepared) {
    std::vector<std::wstring> elements;
    std::size_t pos = 0;
    while (pos < prepared.size()) {
        const std::size_t end = prepared.find(L'\0', pos);
        if (end == pos) break;  // the closing empty element
        if (end == std::wstring::npos) {
            elements.push_back(prepared.substr(pos));
            break;
        }
        elements.push_back(prepared.substr(pos, end - pos));
        pos = end + 1;
    }
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2) pairs.emplace_back(elements[i], elements[i + 1]);
    return pairs;
}

}  // namespace sonorell
