#include "common/SortSearch.h"

#include <algorithm>
#include <utility>

int compareText(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void swapValues(std::string& a, std::string& b)
{
    std::swap(a, b);
}

void sortArray(std::vector<std::string>& list, size_t low, size_t high)
{
    if (list.empty())
        return;
    if (low == 0 && high == 0)
        high = list.size() - 1;
    if (high >= list.size())
        high = list.size() - 1;
    if (low >= high)
        return;
    // The old hand-written quicksort took the last element as pivot, which recursed once
    // per element on a listing that was already in order; std::sort keeps the same order
    // without that depth.
    std::sort(list.begin() + std::ptrdiff_t(low), list.begin() + std::ptrdiff_t(high) + 1,
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
}
