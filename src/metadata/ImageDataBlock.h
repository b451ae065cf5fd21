#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Image data blocks: the EXIF (APP1 "Exif") or APP12 segment of a JPEG, whole and byte for
// byte (0xFF, marker, two length bytes, payload). Editors that re-save a photo tend to
// drop it; these routines copy it out, check it and splice it back in, and let anything
// that writes a new JPEG from a photo carry the photo's data along.

struct ImageDataSegments {
    std::string block;                   // the last EXIF or APP12 segment; "" when none
    std::vector<std::string> comments;   // every whole COM segment, in file order
};

// Walks the segments after the start-of-image marker while they are APPn, COM, DQT or
// DHT; a truncated or malformed segment ends the walk with what was found so far.
ImageDataSegments findImageDataSegments(std::span<const uint8_t> jpeg);

// 0xEC at the first APP12 segment, 0xE1 at the first EXIF one, walking APPn and COM
// segments only; 0 otherwise.
int imageDataMarker(std::span<const uint8_t> jpeg);

// Why `block` may not be spliced into a photo ("" when it may): it must begin with
// FF E1 "Exif" 00 00 or FF EC, and its length field must account for exactly its size.
std::string checkImageDataBlock(std::string_view block);

// `jpeg` with `block` and then `comment` (either may be "") right after its first two
// bytes, the start-of-image marker.
std::string withImageDataBlock(std::string jpeg, std::string_view block, std::string_view comment = {});

// The side file for a photo's data: the path without its last extension + "Data.bin"
// ("/a/IMG_7.JPG" -> "/a/IMG_7Data.bin"); "" when the photo does not exist.
std::string dataFileName(const std::string& path);

// For a new JPEG made from a photo (an edited or resized copy): puts the photo's data
// block and first comment into `jpeg`, unless `jpeg` already holds data. False (and
// `jpeg` unchanged) when the photo has no block or cannot be read.
bool carryImageData(const std::string& originalPath, std::string& jpeg);
