#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class cDIBSection;

// Colour profiles through Little CMS 2. A profile is its ICC bytes; "" stands for sRGB, the
// colour space of the web and of a picture that carries no profile.

// The profile's own description ("Adobe RGB (1998)"); "" when the bytes are no profile.
std::string ColourProfileName(std::string_view icc);

// Whether a picture in `source` needs converting to be shown right on `target`: not when
// both are the same, nor when both are sRGB ("" or a profile describing itself as sRGB).
bool NeedsColourConversion(std::string_view source, std::string_view target);

// Converts 8-bit BGR pixels (rows `stride` bytes apart) from `source` to `target` in place.
// False, with the pixels untouched, when a profile cannot be used (damaged, not RGB).
// Transforms are made once per pair of profiles and shared by every thread.
bool ConvertColours(uint8_t* bgr, int width, int height, int stride, std::string_view source,
                    std::string_view target);
// The same for a decoded picture.
bool ConvertColours(const cDIBSection& picture, std::string_view source, std::string_view target);

// How many transforms have been built so far (each pair once; tests and benchmarks).
int ColourTransformsBuilt();

// The colour profile embedded in a file ("" without one, or when it cannot be read).
std::string EmbeddedColourProfile(const std::string& path);

// Converts a decoded picture of the file at `path` to sRGB when it carries another profile:
// what a web browser assumes of a picture without one (thumbnails, resized copies).
void ConvertToSrgb(const cDIBSection& picture, const std::string& path);
