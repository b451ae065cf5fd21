#pragma once
#include "metadata/ExifOrientationTag.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

class cDIBSection;
struct PixelBlock;

// Turning pictures upright by their EXIF orientation (metadata/ExifOrientationTag.h): the
// decoded pixels, the EXIF block of a copy, and a JPEG preview.

// The upright size of a stored width x height picture.
inline void UprightSize(int orientation, int& width, int& height)
{
    if (OrientationSwapsSides(orientation)) std::swap(width, height);
}

// The same for 2..4 in the picture's own memory (no second buffer); false, and nothing
// changed, for the orientations that exchange the sides (and for 1).
bool UprightInPlace(cDIBSection& picture, int orientation);

// A block of a stored sensorWidth x sensorHeight picture (a bad-pixel map's, in sensor
// positions) where it lies in the upright picture.
PixelBlock UprightBlock(const PixelBlock& stored, int orientation, int sensorWidth, int sensorHeight);

// The TurboJPEG lossless transform (TJXOP_*) that brings a stored picture upright.
int UprightTransformOp(int orientation);

// The picture turned upright, as a new buffer; nullptr when no memory can be had. For 1 and
// anything outside 2..8 the result is a copy.
std::unique_ptr<cDIBSection> UprightPicture(const cDIBSection& stored, int orientation);

// What putting an EXIF block upright did.
struct ExifFixResult {
    bool orientationReset = false;
    bool thumbnailTransformed = false;
    std::string note;   // why the thumbnail was left or dropped, if it was
    bool thumbnailDropped = false;
};

// In the first EXIF block of a JPEG's head (from its start-of-image marker): the Orientation
// entry becomes 1 and the IFD1 thumbnail is transformed by `tjOp` (a TJXOP_* value, losslessly,
// partial edge blocks trimmed). The new thumbnail takes the old one's place and is only used
// when it fits there; otherwise, with dropUnturned, the thumbnail is unlinked from the block
// so that no viewer shows it the wrong way round. Nothing moves and the size stays the same.
// Bytes without an EXIF block are left alone.
// kLeaveThumbnail as tjOp: only the orientation changes.
inline constexpr int kLeaveThumbnail = -1;
ExifFixResult ResetExifOrientation(std::span<uint8_t> head, int tjOp, bool dropUnturned);

// For a JPEG whose pixels were made upright from a photo that carried its EXIF block along
// (an edited, resized or processed copy): Orientation 1, and the thumbnail turned by the
// block's own orientation (or dropped), so that no viewer turns the copy a second time.
ExifFixResult MarkExifUpright(std::span<uint8_t> jpeg);
inline ExifFixResult MarkExifUpright(std::string& jpeg)
{
    return MarkExifUpright(std::span<uint8_t>(reinterpret_cast<uint8_t*>(jpeg.data()), jpeg.size()));
}

// A JPEG (an embedded preview) turned upright losslessly into `out`: exact where the
// picture's size allows it, else with the partial blocks at the edges trimmed. False (and
// the reason in `error`) when the codec refuses it; orientation 1 copies the bytes.
bool UprightJpeg(std::span<const uint8_t> jpeg, int orientation, std::string& out, std::string& error);
