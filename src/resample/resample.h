#pragma once
// The C interface of libresample.so, shared by the library and the program.
//
// Pixel buffers are 24-bit, bytes blue-green-red, rows bottom-up, each row padded to a
// multiple of 4 bytes: stride = (3 * width + 3) & ~3. Source and destination are distinct
// caller-owned buffers of the same geometry unless a routine says otherwise. A channel
// selector is -1 (all), 0 blue, 1 green or 2 red; any other value means all.
// A zero return means nothing was written into the destination: every routine checks what
// it needs before it writes. The program relies on it: it lends routines the memory of the
// picture it keeps for undo, which must come back unchanged from a failed operation.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RESAMPLE_BUILDING_LIBRARY)
#define RESAMPLE_API __attribute__((visibility("default")))
#else
#define RESAMPLE_API
#endif

typedef uint8_t rsByte;

// Copies the library's date text "2003.7.05.00.00.0  $" and a zero byte (21 bytes) into
// buffer; returns buffer.
RESAMPLE_API char* version(char* buffer);

// Scales src (srcWidth x srcHeight) into dst (dstWidth x dstHeight). method 0 Simple,
// 1 Box, 2 Triangle; returns 1, or 0 for any other method (dst untouched).
RESAMPLE_API int32_t ResampleDibDLL(const rsByte* src, rsByte* dst, int32_t srcWidth,
                                    int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                                    int32_t method);

// n x n kernel (row by row). A single-centre kernel (or n = 1) becomes a Brighten table
// (returns 1); n = 3 filters (returns 2). Returns 0, writing nothing, for other n, for
// n < 1 and for a divisor of 0 or not a number.
RESAMPLE_API int32_t ConvolveDLL(const rsByte* src, rsByte* dst, const int32_t* kernel,
                                 float divisor, int32_t shift, int32_t n, int32_t stride,
                                 int32_t height, int32_t channel);

// Fixed seven-tap sharpening; amount is not used. Returns 0 (nothing written) when the
// scratch buffer cannot be allocated or the picture has fewer than 6 rows or 18 bytes.
RESAMPLE_API int32_t Sharpen(const rsByte* src, rsByte* dst, int32_t amount, int32_t stride,
                             int32_t height);

RESAMPLE_API int32_t Brighten(const rsByte* src, rsByte* dst, float gain, int32_t offset,
                              int32_t stride, int32_t height, int32_t channel);
RESAMPLE_API int32_t BrightenAdditive(const rsByte* src, rsByte* dst, int32_t amount,
                                      int32_t stride, int32_t height, int32_t channel);
RESAMPLE_API int32_t Contrast(const rsByte* src, rsByte* dst, float factor, int32_t stride,
                              int32_t height, int32_t channel);
RESAMPLE_API int32_t Gamma(const rsByte* src, rsByte* dst, float gamma, int32_t stride,
                           int32_t height, int32_t channel);
RESAMPLE_API int32_t ColorAdjust(const rsByte* src, rsByte* dst, int32_t blueShift,
                                 int32_t greenShift, int32_t redShift, int32_t stride,
                                 int32_t height);
RESAMPLE_API int32_t makeGrey(const rsByte* src, rsByte* dst, int32_t stride, int32_t height);

// Rows are memory rows (0 = bottom); right and endRow exclusive. dst stride is
// ((right - left) * 3 + 3) & ~3; dst pad bytes are not written.
RESAMPLE_API int32_t crop(const rsByte* src, rsByte* dst, int32_t left, int32_t firstRow,
                          int32_t right, int32_t endRow, int32_t stride, int32_t height);

// Adds to hist[1024]: mean, blue, green, red blocks of 256. normalise < 0 keeps raw counts;
// otherwise the tallest bar of each block becomes normalise (a block with no counts in the
// considered range stays all zero). clip outside 1..128 counts as 0.
// Every pixel of every row is counted. Given only the stride, a row counts stride / 3
// pixels, so three pad bytes count as one more pixel (widths 3, 7, 11, ... share their
// stride with the next width); histogramOfWidth counts exactly `width` pixels a row and
// returns 0 for a width the stride cannot hold.
RESAMPLE_API int32_t histogram(const rsByte* src, int32_t* hist, int32_t stride, int32_t height,
                               int32_t normalise, int32_t clip);
RESAMPLE_API int32_t histogramOfWidth(const rsByte* src, int32_t* hist, int32_t width,
                                      int32_t stride, int32_t height, int32_t normalise,
                                      int32_t clip);

// Returns 0 (nothing written) when the black and white levels found leave no range
// (white <= black, e.g. a uniform picture).
RESAMPLE_API int32_t AutoLevel(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                               int32_t strength);

// Hot-pixel record: five int32 per pixel {x, y (1 = top row), blue, green, red}.
// Keeps the `count` brightest pixels above threshold; returns how many qualified. Every
// pixel of every row is examined, counted as for histogram / histogramOfWidth.
RESAMPLE_API int32_t findHotPixels(const rsByte* src, int32_t* records, int32_t stride,
                                   int32_t height, int32_t threshold, int32_t count);
RESAMPLE_API int32_t findHotPixelsOfWidth(const rsByte* src, int32_t* records, int32_t width,
                                          int32_t stride, int32_t height, int32_t threshold,
                                          int32_t count);

// Repairs one block from the pixels `distance` outside it. Picture coordinates (row 0 =
// top), all inclusive; dst becomes a full copy of src with the block repaired. Where some
// references lie outside the buffer the rest are averaged by their weights; destination
// bytes of the block that would lie outside the buffer are not written.
RESAMPLE_API int32_t removeBadPixel(const rsByte* src, rsByte* dst, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom, int32_t distance, int32_t stride,
                                    int32_t height);

RESAMPLE_API int32_t saturate(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                              float saturation);
RESAMPLE_API int32_t changeHSV(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                               int32_t hueChange, int32_t saturationChange, int32_t valueChange);

#ifdef __cplusplus
}
#endif
