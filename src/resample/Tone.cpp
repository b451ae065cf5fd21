// Point operations: each output byte depends only on the same source byte (or pixel), so
// every one of them is a table built once per call and a plain loop over the bytes.
#include "Pixels.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rs {

namespace {

// Eight bytes per step through one 64-bit load and store: table look-ups do not vectorise
// (the compiler's emulated gathers are slower than this), but this keeps the load and store
// ports free for the look-ups.
void mapRun(const uint8_t* __restrict src, uint8_t* __restrict dst, const uint8_t* table,
            size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        memcpy(&w, src + i, 8);
        uint64_t o = 0;
        for (int k = 0; k < 8; ++k)
            o |= static_cast<uint64_t>(table[(w >> (8 * k)) & 0xff]) << (8 * k);
        memcpy(dst + i, &o, 8);
    }
    for (; i < n; ++i)
        dst[i] = table[src[i]];
}

#if defined(__x86_64__) && defined(__GNUC__)
#define RESAMPLE_HAVE_VBMI_MAP 1
// On processors with byte permutes (AVX-512 VBMI) a 256-entry table is four registers and
// 64 look-ups are two permutes and a blend, so the mapping runs at memory speed. The
// compiler cannot find this from the plain loop; the scalar loop stays for all others.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
mapRunVbmi(const uint8_t* __restrict src, uint8_t* __restrict dst, const uint8_t* table, size_t n) {
    const __m512i t0 = _mm512_loadu_si512(table);
    const __m512i t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128);
    const __m512i t3 = _mm512_loadu_si512(table + 192);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i v = _mm512_loadu_si512(src + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);  // table[v & 127]
        const __m512i high = _mm512_permutex2var_epi8(t2, v, t3); // table[128 + (v & 127)]
        const __m512i r = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
        _mm512_storeu_si512(dst + i, r);
    }
    for (; i < n; ++i)
        dst[i] = table[src[i]];
}

// Asked on every call (it reads one word): a guarded static would need the C++ runtime.
// GLIMMET_RESAMPLE_SCALAR set in the environment forces the plain loop (the tests compare
// both against the formula).
bool haveVbmi() {
    if (getenv("GLIMMET_RESAMPLE_SCALAR")) return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
#endif

void mapChannel(const uint8_t* __restrict src, uint8_t* __restrict dst, const uint8_t* table,
                size_t n, size_t first) {
    memcpy(dst, src, n);
    for (size_t i = first; i < n; i += 3)
        dst[i] = table[src[i]];
}

} // namespace

void mapRows(const uint8_t* src, uint8_t* dst, const uint8_t* table, size_t stride, size_t height,
             int32_t channel) {
    if (allChannels(channel)) {
#ifdef RESAMPLE_HAVE_VBMI_MAP
        if (haveVbmi()) {
            mapRunVbmi(src, dst, table, stride * height);
            return;
        }
#endif
        mapRun(src, dst, table, stride * height);
        return;
    }
    for (size_t r = 0; r < height; ++r)
        mapChannel(src + r * stride, dst + r * stride, table, stride, static_cast<size_t>(channel));
}

} // namespace rs

using namespace rs;

extern "C" int32_t Brighten(const rsByte* src, rsByte* dst, float gain, int32_t offset,
                            int32_t stride, int32_t height, int32_t channel) {
    if (!validPictures(src, dst, stride, height)) return 0;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = trimTrunc(i * static_cast<double>(gain) + offset);
    mapRows(src, dst, table, static_cast<size_t>(stride), static_cast<size_t>(height), channel);
    return 1;
}

extern "C" int32_t BrightenAdditive(const rsByte* src, rsByte* dst, int32_t amount, int32_t stride,
                                    int32_t height, int32_t channel) {
    if (!validPictures(src, dst, stride, height)) return 0;
    // The table would be min(max(i + amount, 0), 255): a saturating add, which the compiler
    // vectorises when written out for the all-channels case.
    const int32_t a = amount < -256 ? -256 : (amount > 256 ? 256 : amount);
    const size_t S = static_cast<size_t>(stride), H = static_cast<size_t>(height);
    if (allChannels(channel)) {
        const uint8_t* __restrict in = src;
        uint8_t* __restrict out = dst;
        const size_t n = S * H;
        for (size_t i = 0; i < n; ++i) {
            const int32_t v = in[i] + a;
            out[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
        return 1;
    }
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = trim(i + a);
    mapRows(src, dst, table, S, H, channel);
    return 1;
}

// Contrast and Gamma are per-byte formulas of the byte alone, so evaluating the formula
// once per possible byte value gives exactly the per-byte result at table speed.
extern "C" int32_t Contrast(const rsByte* src, rsByte* dst, float factor, int32_t stride,
                            int32_t height, int32_t channel) {
    if (!validPictures(src, dst, stride, height)) return 0;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = trimTrunc((v - 128) * static_cast<double>(factor) + 128);
    mapRows(src, dst, table, static_cast<size_t>(stride), static_cast<size_t>(height), channel);
    return 1;
}

extern "C" int32_t Gamma(const rsByte* src, rsByte* dst, float gamma, int32_t stride,
                         int32_t height, int32_t channel) {
    if (!validPictures(src, dst, stride, height)) return 0;
    if (gamma == 0.0f) gamma = 1.0f;
    const double exponent = 1.0 / static_cast<double>(gamma);
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = trimTrunc(255.0 * pow(v / 255.0, exponent));
    mapRows(src, dst, table, static_cast<size_t>(stride), static_cast<size_t>(height), channel);
    return 1;
}

extern "C" int32_t ColorAdjust(const rsByte* src, rsByte* dst, int32_t blueShift,
                               int32_t greenShift, int32_t redShift, int32_t stride,
                               int32_t height) {
    if (!validPictures(src, dst, stride, height)) return 0;
    uint8_t table[3][256];
    const int32_t shifts[3] = {blueShift, greenShift, redShift};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[c][v] = trimTrunc(static_cast<double>(v) + shifts[c]);
    const size_t s = static_cast<size_t>(stride);
    // Pixels start at 0, 3, 6, ... while p < stride - 2: three pad bytes count as a pixel.
    const size_t n = s >= 3 ? (s - 3) / 3 + 1 : 0;
    for (size_t r = 0; r < static_cast<size_t>(height); ++r) {
        const uint8_t* __restrict in = src + r * s;
        uint8_t* __restrict out = dst + r * s;
        for (size_t k = 0; k < n; ++k) {
            out[3 * k] = table[0][in[3 * k]];
            out[3 * k + 1] = table[1][in[3 * k + 1]];
            out[3 * k + 2] = table[2][in[3 * k + 2]];
        }
    }
    return 1;
}

namespace {

inline uint32_t greyOf(const double* wb, const double* wg, const double* wr, const uint8_t* p) {
    // The sum is never negative and passes 255 only by rounding.
    const int32_t t = static_cast<int32_t>(wb[p[0]] + wg[p[1]] + wr[p[2]]);
    return static_cast<uint32_t>(t > 255 ? 255 : t);
}

} // namespace

extern "C" int32_t makeGrey(const rsByte* src, rsByte* dst, int32_t stride, int32_t height) {
    if (!validPictures(src, dst, stride, height)) return 0;
    // The products are exact per byte value; summing them in the same order per pixel
    // keeps the result bit-identical to multiplying per pixel.
    double wb[256], wg[256], wr[256];
    for (int v = 0; v < 256; ++v) {
        wb[v] = v * 0.114;
        wg[v] = v * 0.587;
        wr[v] = v * 0.299;
    }
    const size_t s = static_cast<size_t>(stride);
    const size_t n = s >= 3 ? (s - 3) / 3 + 1 : 0;
    for (size_t r = 0; r < static_cast<size_t>(height); ++r) {
        const uint8_t* __restrict in = src + r * s;
        uint8_t* __restrict out = dst + r * s;
        size_t k = 0;
        // Four pixels are written as one 8-byte and one 4-byte store: byte stores, three
        // per pixel, would be the bottleneck.
        for (; k + 4 <= n; k += 4) {
            const uint64_t g0 = greyOf(wb, wg, wr, in + 3 * k);
            const uint64_t g1 = greyOf(wb, wg, wr, in + 3 * k + 3);
            const uint64_t g2 = greyOf(wb, wg, wr, in + 3 * k + 6);
            const uint32_t g3 = greyOf(wb, wg, wr, in + 3 * k + 9);
            const uint64_t lo = g0 * 0x010101u | (g1 * 0x010101u) << 24 | g2 << 48 | g2 << 56;
            const uint32_t hi = static_cast<uint32_t>(g2) | (g3 * 0x010101u) << 8;
            uint8_t bytes[12];
            for (int b = 0; b < 8; ++b)
                bytes[b] = static_cast<uint8_t>(lo >> (8 * b));
            for (int b = 0; b < 4; ++b)
                bytes[8 + b] = static_cast<uint8_t>(hi >> (8 * b));
            memcpy(out + 3 * k, bytes, 12);
        }
        for (; k < n; ++k) {
            const uint8_t g = static_cast<uint8_t>(greyOf(wb, wg, wr, in + 3 * k));
            out[3 * k] = g;
            out[3 * k + 1] = g;
            out[3 * k + 2] = g;
        }
    }
    return 1;
}

extern "C" int32_t crop(const rsByte* src, rsByte* dst, int32_t left, int32_t firstRow,
                        int32_t right, int32_t endRow, int32_t stride, int32_t height) {
    if (!validPictures(src, dst, stride, height)) return 0;
    if (right <= left) return 1;
    // The rectangle lies inside the picture: whole pixels of a row, rows that exist.
    if (left < 0 || static_cast<int64_t>(right) * 3 > stride || firstRow < 0 ||
        endRow > height)
        return 0;
    const size_t rowLength = static_cast<size_t>(right - left) * 3;
    const size_t dstStride = (rowLength + 3) & ~static_cast<size_t>(3);
    uint8_t* out = dst;
    for (int64_t r = firstRow; r < endRow; ++r) {
        memcpy(out, src + r * stride + 3 * static_cast<int64_t>(left), rowLength);
        out += dstStride;
    }
    return 1;
}
