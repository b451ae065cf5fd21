#pragma once
#include "metadata/ImageInfo.h"

#include <optional>
#include <string>

class EXIFData;

// Where a picture was taken, from the GPS directory an EXIF block's IFD 0 points at (entry
// 34853): signed decimal degrees (south and west negative) and metres (below sea level
// negative). A position needs both latitude and longitude; altitude is only kept with one.
struct GpsPosition {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;

    bool known() const { return latitude && longitude; }
    bool operator==(const GpsPosition&) const = default;
};

// The position a record holds.
inline GpsPosition GpsPositionOf(const ImageInfo& info)
{
    return {info.gpsLatitude, info.gpsLongitude, info.gpsAltitude};
}

// Reads the position from the block's bytes; every read is checked, and an entry that is
// cut, points nowhere, has a zero divisor or lies outside the globe gives no value.
GpsPosition ReadGpsPosition(const EXIFData& exif);

// A number with a fixed count of decimals, always with a decimal point.
std::string FixedDecimals(double v, int decimals);

// "43.467448° N, 11.885127° E, 224 m" (the altitude only when known); "" without a position.
std::string GpsPositionText(const GpsPosition& p);

// The position on the OpenStreetMap web map at street level; "" without a position.
std::string GpsMapUrl(const GpsPosition& p);
