#pragma once
#include "metadata/ByteCursor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Finding the EXIF orientation entry (tag 274) of a JPEG file's head: reading it here, and
// rewriting it where copies and transforms are made (image/Orientation.h).

// The TIFF structure of the first EXIF APP1 segment before the picture data: where it starts
// and where its segment ends (offsets into the file's bytes), its byte order and IFD0's
// offset from the TIFF start (checked to lie inside the segment).
struct ExifTiffPlace {
    size_t tiff = 0, end = 0;
    ByteOrder order = ByteOrder::Big;
    uint32_t ifd0 = 0;
};
std::optional<ExifTiffPlace> FindExifTiff(std::span<const uint8_t> file);

// Where the entry with `tag` of the directory at `ifd` (from the TIFF start) is, as an
// offset into the cursor's bytes; 0 when the directory has none or cannot be read.
size_t FindIfdEntry(ByteCursor& c, const ExifTiffPlace& place, size_t ifd, uint16_t tag);

// The orientation entry's value (SHORT or LONG, as written), or 0 when it has none.
uint32_t OrientationEntryValue(ByteCursor& c, size_t entry, ByteOrder order);

// 1 as stored, 2 mirrored, 3 turned 180°, 4 flipped, 5 transposed, 6 to be turned 90°
// clockwise, 7 transverse, 8 to be turned 90° counter-clockwise: the value of IFD0's entry.
// 1 when there is none or it is outside 1..8. Never reads outside `file`.
int ExifOrientation(std::span<const uint8_t> file);

// Whether the upright picture has width and height exchanged (5..8).
constexpr bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
