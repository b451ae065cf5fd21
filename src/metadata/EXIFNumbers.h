#pragma once
#include <string>

// Number texts as the EXIF dump writes them.

// A real in its shortest form with at most 15 significant digits ("21.3", "1E+15").
std::string realText(double v);
// A value text as a number; false for empty or non-numeric text.
bool numberFromText(const std::string& text, double& out);
// Upper-case hexadecimal, padded from the left by the mask's leading characters: a "0" adds
// "0", a "#" adds nothing, anything else is copied (26 with "0x0000" gives "0x001A").
std::string hexWithMask(unsigned long long number, const std::string& mask);
