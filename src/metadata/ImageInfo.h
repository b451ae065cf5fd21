#pragma once
#include "metadata/EXIFReader.h"
#include "metadata/IccProfile.h"
#include "metadata/JpegSegments.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The information record of one image file, produced by GGInfo. Display values are ready-made
// texts; a value that is not known is empty or "--", and every consumer skips both.
// Positions are 1-based file positions, as in the segment list.
struct ImageInfo {
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    int32_t imageHeight = 0;
    int32_t imageWidth = 0;
    int32_t app12Position = 0;
    std::string app12Text;
    std::string flash;
    std::string resolutionMode;
    std::string aperture;
    std::string zoom;
    std::string focalLength;
    std::string focalLength35;
    std::string fovHorizontal;
    std::string fovVertical;
    std::string macro;
    std::string shutter;
    std::string pictureNumber;
    std::string quality;
    std::string captureTime;
    std::string captureDate;
    int32_t commentStart = 0;
    int32_t commentLength = 0;
    int32_t commentEnd = 0;
    std::string comment;
    bool hasThumbnail = false;
    int32_t thumbnailSize = 0;
    int32_t fileSize = 0;
    SegmentList Markers;
    std::array<std::string, 5> customValues;
    std::string exifText;
    TagTable exifTable;
    bool hasEXIF = false;   // an EXIF file (also when exifText and exifTable were not built)
    int32_t orientation = 1;   // EXIF orientation 1..8 (metadata/ExifOrientationTag.h)
    std::string evBias;
    std::string metering;
    std::string iso;
    std::string make;
    std::string model;
    std::string software;
    std::string exposureValue;
    std::string brightnessValue;
    std::string whiteBalance;
    std::string programMode;
    std::string subjectDistance;
    std::string afPoint;
    std::string manualFocusDistance;
    std::string imageAdjustment;
    std::string sharpening;
    std::string contrast;
    std::string brightness;
    std::string saturation;
    std::string focusMode;
    // Where it was taken (GPS directory): signed degrees, metres; absent without a position.
    std::optional<double> gpsLatitude;
    std::optional<double> gpsLongitude;
    std::optional<double> gpsAltitude;
    // The embedded colour profile's data in the file (APP2 chunks), empty without one.
    std::vector<ByteRange> iccProfile;

    bool operator==(const ImageInfo&) const = default;
};
