// 3 x 3 convolution through nine product tables, and the fixed seven-tap sharpening.
#include "Pixels.h"

#include <stdlib.h>
#include <string.h>

namespace rs {
namespace {

// Table entries saturate here so that nine of them plus the (limited) shift never
// overflow an int; only kernels whose weight exceeds ~260000 per unit reach it.
const int32_t kEntryLimit = 1 << 26;
const int32_t kShiftLimit = 1 << 28;

struct Tables {
    int32_t t[9][256];
    // The three tables of each kernel row packed into one word, biased into 21-bit lanes:
    // lane j holds T(row, j) + kLaneBias. Valid when every entry lies within +-kLaneBias.
    uint64_t packed[3][256];
    bool packable;
};

const int kLaneBits = 21;
const uint64_t kLaneMask = (uint64_t(1) << kLaneBits) - 1;
const int32_t kLaneBias = 1 << 18; // three rows of biased entries stay below 2^21

void packTables(Tables& T) {
    T.packable = true;
    for (int k = 0; k < 9; ++k)
        for (int v = 0; v < 256; ++v)
            if (T.t[k][v] >= kLaneBias || T.t[k][v] < -kLaneBias) T.packable = false;
    if (!T.packable) return;
    for (int i = 0; i < 3; ++i)
        for (int v = 0; v < 256; ++v) {
            uint64_t w = 0;
            for (int j = 0; j < 3; ++j)
                w |= static_cast<uint64_t>(T.t[i * 3 + j][v] + kLaneBias) << (kLaneBits * j);
            T.packed[i][v] = w;
        }
}

bool unitaryConvolveMatrix(const int32_t* kernel, int32_t n) {
    const int64_t count = static_cast<int64_t>(n) * n;
    const int64_t centre = count / 2;
    if (kernel[centre] == 0) return false;
    for (int64_t k = 0; k < count; ++k)
        if (k != centre && kernel[k] != 0) return false;
    return true;
}

// The nine neighbours of a byte: rows below/mid/above (kernel rows 0/1/2), columns at
// -3/0/+3 bytes (kernel columns 0/1/2). Fast path for row middles, where all reads stay
// inside the three rows.
//
// With packed tables one look-up per row and source byte yields that byte's contribution
// to three outputs (the bytes 3 to its right, itself, and 3 to its left), so each output
// costs three look-ups instead of nine; the lanes are then added up exactly as integers.
void convolveRunPacked(const uint8_t* __restrict lo, const uint8_t* __restrict mid,
                       const uint8_t* __restrict hi, uint8_t* __restrict out, size_t from,
                       size_t to, const Tables& T, int32_t shift) {
    const size_t kChunk = 512;
    uint64_t q[kChunk + 6];
    const int32_t offset = shift - 9 * kLaneBias;
    for (size_t c0 = from; c0 < to; c0 += kChunk) {
        const size_t c1 = to - c0 < kChunk ? to : c0 + kChunk;
        const size_t n = c1 - c0;
        // q[k] covers source byte c0 - 3 + k.
        for (size_t k = 0; k < n + 6; ++k) {
            const size_t p = c0 - 3 + k;
            q[k] = T.packed[0][lo[p]] + T.packed[1][mid[p]] + T.packed[2][hi[p]];
        }
        for (size_t k = 0; k < n; ++k) {
            const int32_t v =
                static_cast<int32_t>((q[k] & kLaneMask) + ((q[k + 3] >> kLaneBits) & kLaneMask) +
                                     ((q[k + 6] >> (2 * kLaneBits)) & kLaneMask)) +
                offset;
            out[c0 + k] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

void convolveRun(const uint8_t* __restrict lo, const uint8_t* __restrict mid,
                 const uint8_t* __restrict hi, uint8_t* __restrict out, size_t from, size_t to,
                 const Tables& T, int32_t shift) {
    if (T.packable) {
        convolveRunPacked(lo, mid, hi, out, from, to, T, shift);
        return;
    }
    for (size_t b = from; b < to; ++b) {
        const int32_t v = T.t[0][lo[b - 3]] + T.t[1][lo[b]] + T.t[2][lo[b + 3]] +
                          T.t[3][mid[b - 3]] + T.t[4][mid[b]] + T.t[5][mid[b + 3]] +
                          T.t[6][hi[b - 3]] + T.t[7][hi[b]] + T.t[8][hi[b + 3]] + shift;
        out[b] = trim(v);
    }
}

void convolveRunStep3(const uint8_t* __restrict lo, const uint8_t* __restrict mid,
                      const uint8_t* __restrict hi, uint8_t* __restrict out, size_t from, size_t to,
                      const Tables& T, int32_t shift) {
    for (size_t b = from; b < to; b += 3) {
        const int32_t v = T.t[0][lo[b - 3]] + T.t[1][lo[b]] + T.t[2][lo[b + 3]] +
                          T.t[3][mid[b - 3]] + T.t[4][mid[b]] + T.t[5][mid[b + 3]] +
                          T.t[6][hi[b - 3]] + T.t[7][hi[b]] + T.t[8][hi[b + 3]] + shift;
        out[b] = trim(v);
    }
}

struct Picture {
    const uint8_t* src;
    uint8_t* dst;
    int64_t stride, height, total;
};

// One byte at the edges, where the neighbour columns are mirrored (dl/dr are the byte
// offsets read for kernel columns 0 and 2) and the rows given. A read that would fall
// outside the buffer (only in pictures under 3 rows or 2 pixels wide) takes the nearest
// byte inside it.
uint8_t edgeByte(const Picture& p, const Tables& T, int32_t shift, int64_t rowLo, int64_t row,
                 int64_t rowHi, int64_t b, int64_t dl, int64_t dr) {
    const int64_t rows[3] = {rowLo, row, rowHi};
    const int64_t cols[3] = {b + dl, b, b + dr};
    int32_t v = shift;
    for (int i = 0; i < 3; ++i) {
        int64_t r = rows[i] < 0 ? 0 : (rows[i] >= p.height ? p.height - 1 : rows[i]);
        for (int j = 0; j < 3; ++j) {
            int64_t off = r * p.stride + cols[j];
            off = off < 0 ? 0 : (off >= p.total ? p.total - 1 : off);
            v += T.t[i * 3 + j][p.src[off]];
        }
    }
    return trim(v);
}

void edgeBytes(const Picture& p, const Tables& T, int32_t shift, int32_t channel, int64_t rowLo,
               int64_t row, int64_t rowHi, int64_t from, int64_t to, int64_t dl, int64_t dr) {
    for (int64_t b = from < 0 ? 0 : from; b < to && b < p.stride; ++b) {
        const bool selected = allChannels(channel) || b % 3 == channel;
        p.dst[row * p.stride + b] = selected ? edgeByte(p, T, shift, rowLo, row, rowHi, b, dl, dr)
                                             : p.src[row * p.stride + b];
    }
}

void middle(const Picture& p, const Tables& T, int32_t shift, int32_t channel, int64_t rowLo,
            int64_t row, int64_t rowHi, int64_t from) {
    const int64_t to = p.stride - 3;
    if (to <= from) return;
    rowLo = rowLo < 0 ? 0 : (rowLo >= p.height ? p.height - 1 : rowLo);
    rowHi = rowHi < 0 ? 0 : (rowHi >= p.height ? p.height - 1 : rowHi);
    const uint8_t* lo = p.src + rowLo * p.stride;
    const uint8_t* mid = p.src + row * p.stride;
    const uint8_t* hi = p.src + rowHi * p.stride;
    uint8_t* out = p.dst + row * p.stride;
    if (allChannels(channel)) {
        convolveRun(lo, mid, hi, out, static_cast<size_t>(from), static_cast<size_t>(to), T, shift);
        return;
    }
    memcpy(out + from, mid + from, static_cast<size_t>(to - from));
    int64_t first = from + ((channel - from % 3) + 3) % 3;
    convolveRunStep3(lo, mid, hi, out, static_cast<size_t>(first), static_cast<size_t>(to), T,
                     shift);
}

int32_t normalConvolve(const uint8_t* src, uint8_t* dst, const int32_t* kernel, float divisor,
                       int32_t shift, int32_t stride, int32_t height, int32_t channel) {
    Tables T;
    for (int k = 0; k < 9; ++k) {
        const float w = static_cast<float>(static_cast<double>(kernel[k]) / divisor);
        for (int v = 0; v < 256; ++v)
            T.t[k][v] = truncSat(v * static_cast<double>(w), kEntryLimit);
    }
    packTables(T);
    shift = shift > kShiftLimit ? kShiftLimit : (shift < -kShiftLimit ? -kShiftLimit : shift);
    const Picture p{src, dst, stride, height, static_cast<int64_t>(stride) * height};
    const int64_t S = stride, H = height;

    // First memory row: the row below is mirrored from the row above; its first pixel is
    // copied; its last three bytes read the pixel to the left in place of the right one.
    memcpy(dst, src, static_cast<size_t>(S < 3 ? S : 3));
    middle(p, T, shift, channel, 1, 0, 1, 3);
    edgeBytes(p, T, shift, channel, 1, 0, 1, S - 3, S, -3, -3);
    // Last memory row: the row above is mirrored from the row below; its first pixel reads
    // the end of the row below in memory as its left neighbour, like any middle byte.
    edgeBytes(p, T, shift, channel, H - 2, H - 1, H - 2, 0, 3, -3, 3);
    middle(p, T, shift, channel, H - 2, H - 1, H - 2, 3);
    edgeBytes(p, T, shift, channel, H - 2, H - 1, H - 2, S - 3, S, -3, -3);
    for (int64_t r = 1; r < H - 1; ++r) {
        edgeBytes(p, T, shift, channel, r - 1, r, r + 1, 0, 3, 3, 3);
        middle(p, T, shift, channel, r - 1, r, r + 1, 3);
        edgeBytes(p, T, shift, channel, r - 1, r, r + 1, S - 3, S, -3, -3);
    }
    return 2;
}

inline uint8_t clampDiv16(int32_t v) {
    return trim(v / 16);
}

} // namespace
} // namespace rs

using namespace rs;

extern "C" int32_t ConvolveDLL(const rsByte* src, rsByte* dst, const int32_t* kernel, float divisor,
                               int32_t shift, int32_t n, int32_t stride, int32_t height,
                               int32_t channel) {
    // A zero divisor (the levels window with both markers on one value) has no meaningful
    // picture: report failure so the caller keeps the image as it was.
    if (n < 1 || n > 46340 || !(divisor != 0.0f) || divisor != divisor) return 0;
    if (!kernel || !rs::validPictures(src, dst, stride, height)) return 0;
    if (n == 1 || unitaryConvolveMatrix(kernel, n)) {
        const int32_t centre = kernel[static_cast<int64_t>(n) * n / 2];
        const float gain = static_cast<float>(static_cast<double>(centre) / divisor);
        return Brighten(src, dst, gain, shift, stride, height, channel);
    }
    if (n == 3) return normalConvolve(src, dst, kernel, divisor, shift, stride, height, channel);
    return 0;
}

extern "C" int32_t Sharpen(const rsByte* src, rsByte* dst, int32_t /*amount*/, int32_t stride,
                           int32_t height) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    const int64_t S = stride;
    const int64_t size = S * height;
    // The taps reach three rows and nine bytes away; smaller pictures would be read outside.
    if (height < 6 || size < 18) return 0;
    uint8_t* t = static_cast<uint8_t*>(calloc(static_cast<size_t>(size), 1));
    if (!t) return 0;

    // Horizontal pass over the buffer as one run of bytes (rows are not respected).
    memcpy(t, src, 9);
    memcpy(t + size - 9, src + size - 9, 9);
    {
        const uint8_t* __restrict s = src;
        uint8_t* __restrict o = t;
        for (int64_t i = 9; i < size - 9; ++i)
            o[i] = clampDiv16(24 * s[i] - 5 * s[i - 3] - 5 * s[i + 3] + s[i - 9] + s[i + 9]);
    }
    // Vertical pass from the scratch buffer; the first and last three rows reach a
    // mirrored row.
    {
        const uint8_t* __restrict s = t;
        uint8_t* __restrict o = dst;
        for (int64_t i = 0; i < 3 * S; ++i) {
            const int64_t m = i < S ? 0 : S;
            o[i] = clampDiv16(24 * s[i] - 5 * s[i + S] - 4 * s[i - m] + s[i + 3 * S]);
        }
        for (int64_t i = 3 * S; i < size - 3 * S; ++i)
            o[i] =
                clampDiv16(24 * s[i] - 5 * s[i - S] - 5 * s[i + S] + s[i - 3 * S] + s[i + 3 * S]);
        for (int64_t i = size - 3 * S; i < size; ++i) {
            const int64_t m = i + S < size ? S : 0;
            o[i] = clampDiv16(24 * s[i] - 5 * s[i - S] - 4 * s[i + m] + s[i - 3 * S]);
        }
    }
    free(t);
    return 1;
}
