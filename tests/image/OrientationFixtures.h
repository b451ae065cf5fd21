#pragma once
#include "metadata/JpegBuilder.h"

#include <cstdint>
#include <span>
#include <string>

class cDIBSection;

// Fixtures for the orientation tests: a picture of six coloured blocks, three across and two
// down ("ABC/DEF"), that reads back as its layout whatever JPEG coding does to it, written
// with any EXIF orientation.
namespace orientationtest {

// The layout stored, and each orientation's upright layout, turned by hand.
inline constexpr const char* kStored = "ABC/DEF";
struct Case {
    int orientation;
    const char* upright;
};
inline constexpr Case kCases[] = {{1, "ABC/DEF"}, {2, "CBA/FED"}, {3, "FED/CBA"}, {4, "DEF/ABC"},
                                  {5, "AD/BE/CF"}, {6, "DA/EB/FC"}, {7, "FC/EB/DA"}, {8, "CF/BE/AD"},
                                  {0, "ABC/DEF"}, {9, "ABC/DEF"}};

// Pixel (x, y) counted from the top-left corner, as the orientation counts rows.
uint8_t* pixel(const cDIBSection& p, int x, int y);
// The layout of a picture of block x block squares, each read at its centre as the nearest
// of the six colours ("DA/EB/FC").
std::string layoutOf(const cDIBSection& p, int block);
// Paints the stored layout into a 3 x 2 picture, one pixel a block.
void paintStored(cDIBSection& p);
// The stored layout as a JPEG (4:4:4), block x block pixels a letter.
std::string storedJpeg(int block);
// `jpeg` with an EXIF block right after its start marker.
std::string withExif(const std::string& jpeg, const ExifBuilder& exif);
// An EXIF block with IFD0's Orientation entry.
ExifBuilder orientationBlock(int orientation, ByteOrder order = ByteOrder::Big);
// A photo of the stored layout written with `orientation`, its EXIF preview the same JPEG.
std::string photoWithPreview(int orientation, int block);

std::span<const uint8_t> bytesOf(const std::string& s);
// Decodes a whole JPEG as stored; false when it cannot.
bool decode(std::span<const uint8_t> jpeg, cDIBSection& out);
// The layout of a JPEG file decoded as stored ("" when it cannot be decoded).
std::string fileLayout(const std::string& path, int block);

} // namespace orientationtest
