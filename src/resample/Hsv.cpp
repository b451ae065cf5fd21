// Hue/saturation/value shifts and the luminance-keeping saturation matrix, as row kernels.
//
// changeHSV computes every intermediate value exactly as the per-pixel conversion to hue,
// saturation and value and back does, with the same roundings to single precision, so the
// bytes come out the same. What depends on fewer than three bytes of a pixel is looked up:
// a byte / 255, the saturation (from the largest and smallest byte), the changed value and
// its byte. The division by 60 is a multiplication: h / 60 narrowed to single precision is
// the same number either way, because a single-precision h divided by 60 is either exact in
// single precision (h a multiple of 15 units) or lies at least 2^-29 (relative) away from
// any single-precision rounding boundary, far beyond the error of either double result.
// Only the hue quotient of a coloured pixel is still divided, since it depends on all three
// bytes and must be rounded correctly; that division runs on two pixels at once with the
// rest of the arithmetic (built with -fno-trapping-math, which lets the compiler turn the
// selections into vector blends without changing any value).
#include "Pixels.h"

#include <stdlib.h>

namespace {

inline float limit(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

inline uint8_t component(float x) {
    return rs::trimTrunc(static_cast<float>(x * 255.0));
}

struct HsvTables {
    float unit[256];        // byte / 255, single precision
    float value[256];       // the changed value of a largest byte
    uint8_t valueByte[256]; // that value as a byte (for v, n and m that equal it)
    uint8_t greyByte[256];  // the byte of a pixel left without saturation
    float sat[256 * 256];   // changed saturation, by [largest byte][smallest byte]
    int32_t hueChange;
    float greyHue;          // changed hue of a grey pixel (its hue is 0) and of black (-1)
    float blackHue;
};

// The hue after the change: shifted, then brought back into 0 ... 360 once.
inline float shiftHue(float h, int32_t dh) {
    h = static_cast<float>(h + static_cast<double>(dh));
    if (h < 0.0f)
        h = static_cast<float>(h + 360.0);
    else if (h > 360.0f)
        h = static_cast<float>(h - 360.0);
    return h;
}

void buildTables(HsvTables& t, int32_t dh, float ds, float dv) {
    for (int x = 0; x < 256; ++x) {
        t.unit[x] = static_cast<float>(x / 255.0);
        t.value[x] = limit(static_cast<float>(static_cast<double>(t.unit[x]) + dv), 0.0f, 1.0f);
        t.valueByte[x] = component(t.value[x]);
        t.greyByte[x] = rs::trimTrunc(t.value[x] * 255.0);
    }
    for (int M = 0; M < 256; ++M)
        for (int m = 0; m < 256; ++m) {
            float s = 0.0f;
            if (M > 0 && m <= M) {
                const float delta = t.unit[M] - t.unit[m];
                s = static_cast<float>(static_cast<double>(delta) / t.unit[M]);
            }
            t.sat[M * 256 + m] = limit(static_cast<float>(static_cast<double>(s) + ds), 0.0f, 1.0f);
        }
    t.hueChange = dh;
    t.greyHue = shiftHue(0.0f, dh);
    t.blackHue = shiftHue(-1.0f, dh);
}

// A row in three passes over chunks of pixels. The first looks up what each pixel's bytes
// give (scalar: table look-ups); the second does the arithmetic, the same for every pixel,
// with the choices between cases as selections, so the compiler runs it on several pixels
// at once; the third puts the bytes in their places.
const int kChunk = 256;

struct Chunk {
    double x[kChunk], d[kChunk], off[kChunk];
    float fixedHue[kChunk], s[kChunk], v[kChunk];
    int32_t fixed[kChunk];
    int32_t sextant[kChunk];
    uint8_t n[kChunk], m[kChunk];
};

void hueToBytes(Chunk& c, int n, double dh) {
    for (int k = 0; k < n; ++k) {
        float h = static_cast<float>(c.x[k] / c.d[k] + c.off[k]);
        h = static_cast<float>(h * 60.0);
        const float wrapped = static_cast<float>(h + 360.0);
        h = h < 0.0f ? wrapped : h;
        h = static_cast<float>(h + dh);
        const float up = static_cast<float>(h + 360.0), down = static_cast<float>(h - 360.0);
        h = h < 0.0f ? up : (h > 360.0f ? down : h);
        h = c.fixed[k] ? c.fixedHue[k] : h;
        const float hp = static_cast<float>(h * (1.0 / 60.0));
        const int32_t i = static_cast<int32_t>(hp);
        const float f0 = static_cast<float>(static_cast<double>(hp) - i);
        const float f1 = static_cast<float>(1.0 - f0);
        const float f = (i & 1) == 0 ? f1 : f0;
        const float v = c.v[k], s = c.s[k];
        float nv = static_cast<float>(static_cast<float>(v * (1.0 - static_cast<double>(s) * f)) * 255.0);
        float mv = static_cast<float>(static_cast<float>(v * (1.0 - s)) * 255.0);
        nv = nv < 0.0f ? 0.0f : (nv > 255.0f ? 255.0f : nv);
        mv = mv < 0.0f ? 0.0f : (mv > 255.0f ? 255.0f : mv);
        c.n[k] = static_cast<uint8_t>(static_cast<int32_t>(nv));
        c.m[k] = static_cast<uint8_t>(static_cast<int32_t>(mv));
        c.sextant[k] = i;
    }
}

const uint8_t kSextant[7][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {0, 1, 2}};

void changeHsvRow(const uint8_t* __restrict in, uint8_t* __restrict out, int64_t pixels,
                  const HsvTables& t) {
    Chunk c;
    const double dh = t.hueChange;
    for (int64_t k0 = 0; k0 < pixels; k0 += kChunk) {
        const int n = pixels - k0 < kChunk ? static_cast<int>(pixels - k0) : kChunk;
        const uint8_t* p = in + 3 * k0;
        for (int k = 0; k < n; ++k, p += 3) {
            const uint8_t B = p[0], G = p[1], R = p[2];
            const uint8_t M = R > G ? (R > B ? R : B) : (G > B ? G : B);
            const uint8_t m = R < G ? (R < B ? R : B) : (G < B ? G : B);
            const uint8_t P = R == M ? G : (G == M ? B : R);
            const uint8_t Q = R == M ? B : (G == M ? R : G);
            c.x[k] = static_cast<double>(t.unit[P]) - static_cast<double>(t.unit[Q]);
            c.d[k] = M == m ? 1.0 : static_cast<double>(t.unit[M] - t.unit[m]);
            c.off[k] = R == M ? 0.0 : (G == M ? 2.0 : 4.0);
            c.fixed[k] = M == m;
            c.fixedHue[k] = M == 0 ? t.blackHue : t.greyHue;
            c.s[k] = t.sat[M * 256 + m];
            c.v[k] = t.value[M];
        }
        hueToBytes(c, n, dh);
        p = in + 3 * k0;
        uint8_t* o = out + 3 * k0;
        for (int k = 0; k < n; ++k, p += 3, o += 3) {
            const uint8_t B = p[0], G = p[1], R = p[2];
            const uint8_t M = R > G ? (R > B ? R : B) : (G > B ? G : B);
            if (c.s[k] == 0.0f) {
                o[0] = o[1] = o[2] = t.greyByte[M];
                continue;
            }
            const uint8_t parts[3] = {t.valueByte[M], c.n[k], c.m[k]};
            const uint8_t* order = kSextant[c.sextant[k]];
            o[0] = parts[order[2]];
            o[1] = parts[order[1]];
            o[2] = parts[order[0]];
        }
    }
}

} // namespace

extern "C" int32_t changeHSV(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                             int32_t hueChange, int32_t saturationChange, int32_t valueChange) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    const int32_t dh = hueChange < -180 ? -180 : (hueChange > 180 ? 180 : hueChange);
    const float ds = limit(static_cast<float>(saturationChange / 100.0), -1.0f, 1.0f);
    const float dv = limit(static_cast<float>(valueChange / 100.0), -1.0f, 1.0f);
    HsvTables* t = static_cast<HsvTables*>(malloc(sizeof(HsvTables)));
    if (!t) return 0;
    buildTables(*t, dh, ds, dv);
    const int64_t S = stride;
    // Every whole pixel of the stride: three pad bytes are treated as one more pixel.
    for (int64_t r = 0; r < height; ++r)
        changeHsvRow(src + r * S, dst + r * S, S / 3, *t);
    free(t);
    return 1;
}

namespace {

// The saturation matrix as three look-ups a pixel: the tables of one source channel for
// the three destinations packed into one word, each entry biased into a 21-bit lane, so
// one addition sums three lanes exactly. Valid when every entry lies within +-kLaneBias.
const int kLaneBits = 21;
const uint64_t kLaneMask = (uint64_t(1) << kLaneBits) - 1;
const int32_t kLaneBias = 1 << 18;

struct SaturateTables {
    int32_t T[3][3][256]; // [source][destination][byte]; channels 0 red, 1 green, 2 blue
    uint64_t packed[3][256];
    bool packable;
};

void saturateRowPacked(const uint8_t* __restrict in, uint8_t* __restrict out, int64_t pixels,
                       const SaturateTables& t) {
    const int32_t bias = 3 * kLaneBias;
    for (int64_t k = 0; k < pixels; ++k, in += 3, out += 3) {
        const uint64_t w = t.packed[0][in[2]] + t.packed[1][in[1]] + t.packed[2][in[0]];
        out[2] = rs::trim(static_cast<int32_t>(w & kLaneMask) - bias);
        out[1] = rs::trim(static_cast<int32_t>((w >> kLaneBits) & kLaneMask) - bias);
        out[0] = rs::trim(static_cast<int32_t>((w >> (2 * kLaneBits)) & kLaneMask) - bias);
    }
}

void saturateRow(const uint8_t* __restrict in, uint8_t* __restrict out, int64_t pixels,
                 const SaturateTables& t) {
    const auto& T = t.T;
    for (int64_t k = 0; k < pixels; ++k, in += 3, out += 3) {
        const uint8_t B = in[0], G = in[1], R = in[2];
        out[0] = rs::trim(T[0][2][R] + T[1][2][G] + T[2][2][B]);
        out[1] = rs::trim(T[0][1][R] + T[1][1][G] + T[2][1][B]);
        out[2] = rs::trim(T[0][0][R] + T[1][0][G] + T[2][0][B]);
    }
}

} // namespace

extern "C" int32_t saturate(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                            float saturation) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    const float weight[3] = {0.3086f, 0.6094f, 0.0820f};
    static const int32_t kLimit = 1 << 28;
    SaturateTables* t = static_cast<SaturateTables*>(malloc(sizeof(SaturateTables)));
    if (!t) return 0;
    t->packable = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float f = static_cast<float>((1.0 - saturation) * weight[i] +
                                               (i == j ? static_cast<double>(saturation) : 0.0));
            for (int x = 0; x < 256; ++x) {
                const int32_t v = rs::truncSat(static_cast<float>(x * static_cast<double>(f)), kLimit);
                t->T[i][j][x] = v;
                if (v >= kLaneBias || v < -kLaneBias) t->packable = false;
            }
        }
    if (t->packable)
        for (int i = 0; i < 3; ++i)
            for (int x = 0; x < 256; ++x) {
                uint64_t w = 0;
                for (int j = 0; j < 3; ++j)
                    w |= static_cast<uint64_t>(t->T[i][j][x] + kLaneBias) << (kLaneBits * j);
                t->packed[i][x] = w;
            }
    const int64_t S = stride;
    for (int64_t r = 0; r < height; ++r) {
        if (t->packable)
            saturateRowPacked(src + r * S, dst + r * S, S / 3, *t);
        else
            saturateRow(src + r * S, dst + r * S, S / 3, *t);
    }
    free(t);
    return 1;
}
