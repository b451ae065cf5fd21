#pragma once
#include <cstdint>
#include <span>

// Finds the preview picture a camera embedded in a JPEG file: the JPEG of the EXIF
// thumbnail directory (IFD1) or, failing that, a JFIF extension (JFXX) JPEG thumbnail.
// Only the segments before the first scan are looked at, so the main picture is never
// touched. Returns an empty span when there is none; never reads outside `file`.
std::span<const uint8_t> FindEmbeddedThumbnail(std::span<const uint8_t> file);
