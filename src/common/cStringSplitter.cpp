/*
 * Splits a text at every marker into a new list, and stores that list in splitArray_ only when the
 * marker occurred.
 */
#include "common/cStringSplitter.h"

std::vector<std::string> cStringSplitter::split(char marker, std::string_view aString)
{
    if (aString.find(marker) == std::string_view::npos)
        return {std::string(aString)};
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = aString.find(marker, start);
        // When at is npos, substr(start, npos) takes the rest, so a trailing marker leaves an
        // empty last part: "a;" gives "a" and "".
        parts.emplace_back(aString.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    splitArray_ = parts;
    return parts;
}
