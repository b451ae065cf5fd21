#include "common/SortSearch.h"

#include <algorithm>
#include <cstdint>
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

bool listingLess(std::string_view a, std::string_view b)
{
    const int c = compareText(a, b);
    return c != 0 ? c < 0 : a < b;
}

void sortListing(std::vector<std::string>& names)
{
    // Comparing folded keys byte by byte (unsigned, shorter first on a common prefix) is
    // exactly compareText; the exact name breaks ties as listingLess does. Indices are
    // sorted, so a swap moves four bytes rather than two strings.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& n : names) {
        std::string& key = keys.emplace_back(n);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    std::vector<uint32_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (uint32_t i : order) sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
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
