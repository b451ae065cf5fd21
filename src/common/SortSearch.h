#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// -1, 0 or 1 comparing two texts without regard to (ASCII) letter case.
int compareText(std::string_view a, std::string_view b);

// The order of folder listings: compareText, and among names that differ only in case the
// exact bytes, so a listing is always the same.
bool listingLess(std::string_view a, std::string_view b);
// Sorts names into listing order, folding each name's case once rather than in every
// comparison.
void sortListing(std::vector<std::string>& names);

void swapValues(std::string& a, std::string& b);

// Sorts elements low..high (inclusive) in ascending compareText order; low = high = 0
// sorts the whole list. Not stable. Sizes are size_t, so any folder fits, and the sort is
// O(n log n) even on input that is already in order.
void sortArray(std::vector<std::string>& list, size_t low = 0, size_t high = 0);
