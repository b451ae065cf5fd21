#pragma once
#include "fileops/TransformKind.h"
#include "image/Orientation.h"

#include <cstdint>
#include <string>
#include <vector>

// After a lossless rotation or flip the pixels already stand as the user wants them; the
// EXIF orientation copied from the original would make other viewers turn them again, and
// the embedded thumbnail would still show the old view. This puts both right in the
// transformed file: orientation 1, and the IFD1 thumbnail transformed the same way (losslessly,
// its partial edge blocks trimmed). Nothing moves inside the file: the new thumbnail takes the
// old one's place and is only used when it fits there.

// Edits the file in place. Files without EXIF data are left alone.
ExifFixResult fixExifAfterTransform(const std::string& path, TransformKind kind);

// Only the orientation set to 1, in place (the pixels already stand as the file said).
ExifFixResult resetExifOrientation(const std::string& path);

// The same over bytes in memory (the file's head, through its EXIF segment).
ExifFixResult fixExifAfterTransform(std::vector<uint8_t>& head, TransformKind kind);
