// Putting a list in a new order in place, without a second copy of it (the
// lists of a run can hold a million entries).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Afterwards items[i] is what items[order[i]] was; order is a permutation
// of 0..items.size()-1.
template <typename T>
void ApplyOrder(std::vector<T>& items, const std::vector<std::size_t>& order)
{
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        // Walks one cycle of the permutation: each place takes from the next.
        T first = std::move(items[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = order[at];
            if (from == start)
                break;
            items[at] = std::move(items[from]);
            at = from;
        }
        items[at] = std::move(first);
    }
}
