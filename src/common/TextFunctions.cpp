/*
 * Small string helpers that take string_view input and return new std::string values, plus a few
 * routines on std::vector<std::string> lists. Every case-insensitive comparison goes through
 * lowerAscii, which folds only A to Z, so bytes outside ASCII compare exactly. formatHex is a thin
 * wrapper that builds a fresh string through appendHex.
 */
#include "common/TextFunctions.h"

#include <algorithm>

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
} // namespace

std::string trimNull(std::string_view text)
{
    // find returns npos when there is no NUL, and substr with npos keeps the whole text.
    return std::string(text.substr(0, text.find('\0')));
}

std::string trimLineEnds(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

std::string trimChars(std::string_view text, std::string_view chars)
{
    size_t b = text.find_first_not_of(chars);
    // An empty text, or one made only of trim characters, gives "" here. Otherwise
    // find_last_not_of cannot fail, since position b itself qualifies.
    if (b == std::string_view::npos) return "";
    // Example: "  ab " with chars " " gives b = 2 and last = 3, so the length is 3 - 2 + 1 = 2 and
    // the result is "ab".
    return std::string(text.substr(b, text.find_last_not_of(chars) - b + 1));
}

std::string stringFromAnsiPointer(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string padText(std::string_view text, int width, int mode)
{
    std::string out(text);
    if (mode != 0 && mode != -1)
        return out;
    if (width < 0 || out.size() > size_t(width))
        return out;
    // The check above guarantees size <= width, so this cannot underflow. Example: "ab" with width
    // 4 gives 4 + 1 - 2 = 3 blanks and a 5-character result.
    size_t blanks = size_t(width) + 1 - out.size();
    if (mode == 0)
        out.append(blanks, ' ');
    else
        out.insert(0, blanks, ' ');
    return out;
}

std::string colorToHtml(uint32_t color)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Red sits in the low byte, so shifts 0, 8 and 16 read red, green and blue in HTML order; the
    // top byte is ignored. 0x00FF8000 gives "0080FF".
    for (int shift : {0, 8, 16}) {   // red, green, blue
        unsigned byte = (color >> shift) & 0xFF;
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string formatHex(int64_t number, std::string_view mask)
{
    std::string out;
    appendHex(out, number, mask);
    return out;
}

void appendHex(std::string& out, int64_t number, std::string_view mask)
{
    static const char digits[] = "0123456789ABCDEF";
    // Negatives down to INT32_MIN are reinterpreted as 32-bit values, so -1 prints "FFFFFFFF".
    // Smaller negatives keep their 64-bit pattern, which still fits the 16-digit buffer.
    uint64_t n = number < 0 && number >= INT32_MIN ? uint64_t(uint32_t(int32_t(number)))
                                                   : uint64_t(number);
    char hex[16];
    size_t len = 0;
    // Digits are written backwards from the end of the buffer, so the last len bytes hold the
    // number with its most significant digit first. The do-while gives "0" for zero.
    do {
        hex[sizeof hex - ++len] = digits[n & 0xF];
        n >>= 4;
    } while (n != 0);
    // The mask's characters left of the digits, "#" dropped.
    if (mask.size() > len)
        for (char m : mask.substr(0, mask.size() - len))
            if (m != '#') out += m;
    // Mask characters count only beyond the number of digits. With "0x0000" and 26 ("1A", len 2),
    // the first four mask characters "0x00" are copied before the digits, giving "0x001A".
    out.append(hex + sizeof hex - len, len);
}

std::string appendIfKnown(std::string_view text, std::string_view value, std::string_view label)
{
    std::string out(text);
    // An empty value and "--" both count as unknown; either way the text comes back unchanged,
    // without the label.
    if (!value.empty() && value != "--") {
        out += label;
        out += value;
    }
    return out;
}

size_t splitText(std::string_view text, char separator, std::vector<std::string>& parts)
{
    parts.clear();
    // With no separator the whole text is the single part. A text of only blanks, or an empty one,
    // reports a count of 0 even though parts still holds it.
    if (text.find(separator) == std::string_view::npos) {
        parts.emplace_back(text);
        bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
        return blank ? 0 : 1;
    }
    size_t start = 0;
    // The loop ends once start reaches the end, so a trailing separator adds no empty last part.
    // "a,b," gives "a" and "b", while "a,,b" keeps the empty middle part.
    while (start < text.size()) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            break;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    return parts.size();
}

bool arraySplice(std::vector<std::string>& a, size_t index)
{
    if (index >= a.size())
        return false;
    // A one-element array is cleared instead of erased, so this never leaves the vector empty.
    if (a.size() == 1) {
        a[0].clear();
        return true;
    }
    a.erase(a.begin() + std::ptrdiff_t(index));
    return true;
}

void arrayCopy(const std::vector<std::string>& source, std::vector<std::string>& target)
{
    // When source is empty, target keeps its old contents.
    if (!source.empty())
        target = source;
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    // The length check comes first, so substr's start, text.size() - suffix.size(), cannot wrap
    // around.
    return text.size() >= suffix.size() &&
           equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool containsIgnoreCase(std::string_view text, std::string_view part)
{
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
    // An empty part matches at the start, but std::search then returns text.begin(), which equals
    // end for an empty text; part.empty() makes that case true as well.
    return it != text.end() || part.empty();
}
