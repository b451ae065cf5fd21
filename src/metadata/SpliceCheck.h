#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Whether new bytes may be spliced into a JPEG at `offset` (0-based): the file must begin with
// the start-of-image marker, its segments must form an unbroken chain up to the image data
// (each a marker with a length of at least 2 that ends inside the file, no second
// start-of-image, no restart or stray byte where a marker belongs), and `offset` must be where
// one of those segments, or the frame header, begins. Anywhere else the splice would land in
// the middle of a segment header or in the compressed picture and spoil the photo.
// Returns "" or why not, as the end of a sentence ("it has a segment of length 0 at byte 20").
std::string spliceRefusal(std::span<const uint8_t> bytes, size_t offset);

// True for a marker code that can stand at the head of a segment before the image data
// (not 00, FF, a restart, a second start of image or the end of image).
bool isSegmentMarker(uint8_t code);
