#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// -1, 0 or 1 comparing two texts without regard to (ASCII) letter case.
int compareText(std::string_view a, std::string_view b);

void swapValues(std::string& a, std::string& b);

// Sorts elements low..high (inclusive) in ascending compareText order; low = high = 0
// sorts the whole list. Not stable. Sizes are size_t, so any folder fits, and the sort is
// O(n log n) even on input that is already in order.
void sortArray(std::vector<std::string>& list, size_t low = 0, size_t high = 0);
