#pragma once
#include <string>

// Number texts as the EXIF dump writes them.

// A real in its shortest form with at most 15 significant digits ("21.3", "1E+15").
std::string realText(double v);
// A value text as a number; false for empty or non-numeric text.
bool numberFromText(const std::string& text, double& out);
