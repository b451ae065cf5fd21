#pragma once
#include "fileops/TransformKind.h"

#include <cstdint>
#include <span>
#include <string>

// The frame header of a JPEG file: what a lossless transformation needs to know about it.
struct JpegFrame {
    int width = 0, height = 0;
    int components = 0;
    int blockWidth = 8, blockHeight = 8;   // the MCU: 8 x the largest sampling factors
    bool hasScan = false;                  // a start-of-scan follows the frame header
    bool endsWithEOI = false;              // the last two bytes are FF D9
};

// Reads the markers up to the first scan. False when the bytes are not a JPEG with a frame
// header; never reads outside `file`.
bool readJpegFrame(std::span<const uint8_t> file, JpegFrame& frame);

// Whether jpegtran can move every block of `frame` for this transformation; when not, the
// partial blocks at the right or bottom edge would be left in place (or trimmed off).
bool isPerfectTransform(const JpegFrame& frame, TransformKind kind);

// Width and height of the result of `kind` (with -trim when `trim`).
void expectedSize(const JpegFrame& frame, TransformKind kind, bool trim, int& width, int& height);

// "" when `output` is a whole JPEG of the expected size, else the reason it is not.
std::string checkTransformOutput(std::span<const uint8_t> output, int width, int height);
