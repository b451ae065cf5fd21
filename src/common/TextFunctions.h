#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small text and array routines used all over the program. Positions are 0-based here;
// lists are std::vector, so "undimensioned" means empty.

// The text before the first NUL character (the whole text if there is none).
std::string trimNull(std::string_view text);

// Removes CR and LF characters from the end, repeatedly.
std::string trimLineEnds(std::string_view text);

// Removes every character of `chars` from both ends (blanks only, by default).
std::string trimChars(std::string_view text, std::string_view chars = " ");

// Copies a NUL-terminated byte string; empty for a null pointer.
std::string stringFromAnsiPointer(const char* text);

// Mode 0 appends blanks, mode -1 prepends them, while the length is at most `width`, so a
// shorter text ends up width + 1 characters long. Other modes leave the text alone.
std::string padText(std::string_view text, int width, int mode);

// A colour value with red in the low byte as the six hexadecimal digits of an HTML colour
// attribute (red, green, blue; upper case, no "#"). 255 gives "FF0000".
std::string colorToHtml(uint32_t color);

// `number` in upper-case hexadecimal, widened on the left with the mask's leading
// characters as far as the mask is longer: a "0" in the mask adds "0", a "#" adds nothing,
// anything else is copied. formatHex(26, "0x0000") == "0x001A". Negative numbers are
// shown as their 32-bit two's complement, as the EXIF tables print them.
std::string formatHex(int64_t number, std::string_view mask = {});
// The same appended to `out` (no allocation while `out` has room).
void appendHex(std::string& out, int64_t number, std::string_view mask = {});

// text + label + value when the value is known (not empty and not "--"); else the text.
std::string appendIfKnown(std::string_view text, std::string_view value, std::string_view label);

// Splits at every `separator` (exact match). Empty parts between separators are kept, a
// separator at the very end adds no empty last part. Without a separator `parts` holds the
// whole text and the count is 1, or 0 for a blank text. Returns the number of parts.
size_t splitText(std::string_view text, char separator, std::vector<std::string>& parts);

// The array routines keep their names so that callers read as before.
inline bool isEmptyArray(const std::vector<std::string>& a) { return a.empty(); }
template <class T>
size_t smartUBound(const std::vector<T>& a) { return a.empty() ? 0 : a.size() - 1; }
// Removes element `index`, moving later ones down; a one-element array becomes a single
// empty element. False for an index outside the array.
bool arraySplice(std::vector<std::string>& a, size_t index);
// Copies a non-empty source into `target`; an empty source leaves the target untouched.
void arrayCopy(const std::vector<std::string>& source, std::vector<std::string>& target);
inline int minInteger(int a, int b) { return a < b ? a : b; }

// ASCII case folding, used wherever names are compared the way Windows compares them.
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool containsIgnoreCase(std::string_view text, std::string_view part);
