#pragma once
// Helpers shared by the library's routines; nothing here is exported.
#define RESAMPLE_BUILDING_LIBRARY 1
#include "resample.h"

#include <stddef.h>
#include <stdint.h>

namespace rs {

// Clamp to a byte. Works on the value before it is converted to an integer, which gives
// the same result as truncating first and clamping after for every finite value, and keeps
// huge values and NaN (from a degenerate argument) defined: NaN becomes 0.
inline uint8_t trimTrunc(double v) {
    if (v >= 255.0) return 255;
    if (!(v > 0.0)) return 0;
    return static_cast<uint8_t>(static_cast<int>(v));
}

inline uint8_t trim(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<uint8_t>(v));
}

// Truncation toward zero of a value that may not fit an int: saturates instead of being
// undefined. Table entries use it so that sums of a few of them cannot overflow.
inline int32_t truncSat(double v, int32_t limit) {
    if (v >= static_cast<double>(limit)) return limit;
    if (v <= -static_cast<double>(limit)) return -limit;
    if (!(v == v)) return 0;
    return static_cast<int32_t>(v);
}

// What every routine checks before it touches memory: the buffer is there, a row holds at
// least one pixel, there is at least one row, and the byte count fits the address space
// (int32 sizes would otherwise turn into huge size_t values). Per call, never per pixel.
inline bool validPicture(const void* buffer, int32_t stride, int32_t height) {
    return buffer && stride >= 3 && height >= 1 &&
           static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) <= PTRDIFF_MAX;
}

inline bool validPictures(const void* src, const void* dst, int32_t stride, int32_t height) {
    return dst && validPicture(src, stride, height);
}

// Every whole pixel a row of this stride can hold. Without the width a row with three pad
// bytes cannot be told from one pixel wider with none (strides 12: widths 3 and 4), so the
// routines that are given only the stride take the wider reading, which never leaves a
// real pixel unexamined; the *OfWidth routines are exact.
inline int32_t pixelsInStride(int32_t stride) {
    return stride / 3;
}

// A width the stride can hold: at least one pixel, 3 x width bytes within the row.
inline bool validWidth(int32_t width, int32_t stride) {
    return width >= 1 && static_cast<int64_t>(width) * 3 <= stride;
}

inline size_t strideOf(int32_t width) {
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

// The channel selector: -1 or any out-of-range value means every byte.
inline bool allChannels(int32_t channel) {
    return channel < 0 || channel > 2;
}

// Maps bytes through a 256-entry table: every byte when channel is "all", otherwise only
// the bytes of that channel (offset in the row % 3), the others copied. Rows are walked
// separately so the selection restarts at each row's first byte.
void mapRows(const uint8_t* src, uint8_t* dst, const uint8_t* table, size_t stride, size_t height,
             int32_t channel);

} // namespace rs
