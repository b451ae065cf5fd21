#pragma once
#include <string>
#include <string_view>
#include <vector>

// Splits a text at a one-character marker, keeping every part (also an empty last part
// after a trailing marker), and remembers the parts of the last split that found it.
class cStringSplitter {
public:
    // The parts; without the marker a one-element list of the whole text, and splitArray
    // keeps what it held before.
    std::vector<std::string> split(char marker, std::string_view aString);
    const std::vector<std::string>& splitArray() const { return splitArray_; }

private:
    std::vector<std::string> splitArray_;
};
