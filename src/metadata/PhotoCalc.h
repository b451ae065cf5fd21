#pragma once
#include <string>

// The photographic values derived from what a camera stores: exposure and brightness values,
// APEX decoding, fields of view, and the number texts they are written with. Every function
// here is pure; the preferences that change a result are passed in.

// The numeric value of a text the way the program has always read numbers out of metadata:
// leading blanks skipped, then the longest number at the front ("+0.30 ev" is 0.3, "F2.8" is 0,
// "--" is 0). The decimal point is always ".".
double NumericValue(const std::string& text);

// a/b as a 32-bit real; 0 when there is no "/", b is 0, or the result is not finite.
float RationalValue(const std::string& text);

// A number in its shortest decimal form with a leading space when it is not negative
// (" 250", "-1.5"). sigDigits: 7 for 32-bit reals, 15 for 64-bit.
std::string SignedNumberText(double v, int sigDigits = 15);
// The same without the leading space.
std::string NumberText(double v, int sigDigits = 15);

// Halves go to the even neighbour, as every whole-number conversion of the program does.
double RoundEven(double v);

// "##0.0" (decimals 1), "0.00" (decimals 2) or "0": the point follows the user's locale.
std::string FixedText(double v, int decimals);

std::string CalcExposureValue(const std::string& shutter, const std::string& aperture);
std::string CalcBrightnessValue(const std::string& ev, const std::string& evBias,
                                const std::string& iso);

std::string FieldOfViewText(double focal35, double size);

// APEX Tv and Av (EXIF ShutterSpeedValue, ApertureValue) as shutter and aperture texts.
//
// Smart shutter decoding: the whole stops of tv pick a bracket of two nominal speeds; the
// exposure time 2^tv is placed within the bracket exactly as the aperture decoding places
// 2^(av/2), and the nominal speed nearer to that position is the result (the faster one on a
// tie). Cameras write Tv computed from a nominal speed (1/250 is tv 7.97), so this gives back
// the speed printed on the dial instead of a computed 1/244.
std::string APEXShutterText(double tv, bool smartDecode);
std::string APEXApertureText(double av, bool smartDecode);

// EXIF ExposureTime (a rational text) as the shutter text: "1/250" as it is, 10/2500 as
// "1/ 250", 2/1 as "2"; "" when it cannot be a time.
std::string ExposureTimeText(const std::string& rational);
// EXIF FNumber as "F2.8".
std::string FNumberText(const std::string& rational);
// A converter lens named in the Nikon maker note: "TELEPHOTO 1" 2, "TELEPHOTO 2" 3,
// "WIDE ADAPTER" 0.6316, anything else 1 (letter case ignored; cut at NUL, trimmed).
double ConverterFactor(const std::string& lensText);
