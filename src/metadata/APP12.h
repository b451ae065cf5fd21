#pragma once
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <string>

// APP12 text of older (mostly pre-1999) cameras: lines of key=value. The segment's payload
// with "StartHere=" in front, so that the first line (the camera's name) reads as a value.

// The value that follows key (letter case ignored) up to the first CR or LF; "--" when the key
// is absent, nothing follows it on its line, or no line break follows it.
std::string ExtractInfo(const std::string& text, const std::string& key);

// text without anything but codes 32..127, backspace, tab, LF and CR.
std::string KeepPrintable(const std::string& text);

// "StartHere=" + the payload bytes of the APP12 segment.
std::string APP12Text(const std::string& payload);

// Fills the APP12 fields of info (aperture, zoom, picture number, quality, make, software,
// exposure bias, flash, macro, quality mode, shutter, capture date and time, custom values,
// app12Text) from the APP12 text.
void ReadAPP12Fields(ImageInfo& info, const std::string& app12Text, const InfoOptions& options);

// "TimeDate=" seconds with the time-zone index and daylight-saving preference applied; false
// when the value is not above 1000 (the field is then left alone).
bool APP12CaptureMoment(const std::string& timeDate, const InfoOptions& options,
                        std::string& captureDate, std::string& captureTime);
