// The per-pixel hue/saturation/value and saturation-matrix routines as the library had them:
// two floating-point conversions per pixel with their divisions, nine table look-ups per
// pixel. The fast kernels are tested against these.
#include "ScalarOracle.h"

#include "resample/Pixels.h"

#include <math.h>

namespace oracle {

namespace {

// h is in degrees from 0 to 360, or -1 for black; s and v run from 0 to 1.
struct Hsv {
    float h, s, v;
};

inline float MAX(float a, float b, float c) {
    float m = a > b ? a : b;
    return m > c ? m : c;
}
inline float MIN(float a, float b, float c) {
    float m = a < b ? a : b;
    return m < c ? m : c;
}

// Each channel is scaled in double and narrowed to float, so max equals one of r, g, b exactly and
// the equality tests below pick the sector, red first on ties, then green. For example, R 255, G
// 0, B 255 has max at red: (0 - 1) / 1 = -1, times 60 is -60, wrapped to 300.
Hsv RGBtoHSV(uint8_t R, uint8_t G, uint8_t B) {
    const float r = static_cast<float>(R / 255.0);
    const float g = static_cast<float>(G / 255.0);
    const float b = static_cast<float>(B / 255.0);
    const float max = MAX(r, g, b), min = MIN(r, g, b);
    Hsv o{0.0f, 0.0f, max};
    // Black returns hue -1 and saturation 0 before any division by max.
    if (max == 0.0f) {
        o.h = -1.0f;
        return o;
    }
    const float delta = max - min;
    o.s = static_cast<float>(static_cast<double>(delta) / max);
    // A grey pixel has no hue; 0 keeps it defined (it only matters when saturation is
    // added, which then tints it red before the hue change).
    if (delta == 0.0f) return o;
    float h;
    if (r == max)
        h = static_cast<float>((static_cast<double>(g) - b) / delta);
    else if (g == max)
        h = static_cast<float>((static_cast<double>(b) - r) / delta + 2.0);
    else
        h = static_cast<float>((static_cast<double>(r) - g) / delta + 4.0);
    h = static_cast<float>(h * 60.0);
    if (h < 0.0f) h = static_cast<float>(h + 360.0);
    o.h = h;
    return o;
}

// Scales by 255 in double, narrows to float, then hands the result to rs::trimTrunc.
inline uint8_t component(float x) {
    return rs::trimTrunc(static_cast<float>(x * 255.0));
}

void HSVtoRGB(Hsv c, uint8_t& R, uint8_t& G, uint8_t& B) {
    if (c.s == 0.0f) {
        // Unlike component(), the product is passed on as a double without being narrowed to
        // float.
        R = G = B = rs::trimTrunc(c.v * 255.0);
        return;
    }
    // hp is the position in sectors, from 0 up to 6; the NaN guard below sends i to sector 0.
    const float hp = static_cast<float>(c.h / 60.0);
    const double fl = floor(static_cast<double>(hp));
    // Hues stay within -360..720 here; the guard only keeps a stray NaN defined.
    const int32_t i = fl == fl ? static_cast<int32_t>(fl) : 0;
    float f = static_cast<float>(static_cast<double>(hp) - i);
    // In even sectors f is flipped, so n runs from v down toward m across the sector. h = 90 gives
    // hp = 1.5, i = 1 (odd), f = 0.5, so r = n = v(1 - s/2), g = v, b = m.
    if (i % 2 == 0) f = static_cast<float>(1.0 - f);
    const float v = c.v;
    const float m = static_cast<float>(v * (1.0 - c.s));
    const float n = static_cast<float>(v * (1.0 - static_cast<double>(c.s) * f));
    float r, g, b;
    // Case 6 is a hue of exactly 360 and maps like 0; default takes sector 5 and any other i.
    switch (i) {
    case 0:
    case 6:
        r = v;
        g = n;
        b = m;
        break;
    case 1:
        r = n;
        g = v;
        b = m;
        break;
    case 2:
        r = m;
        g = v;
        b = n;
        break;
    case 3:
        r = m;
        g = n;
        b = v;
        break;
    case 4:
        r = n;
        g = m;
        b = v;
        break;
    default:
        r = v;
        g = m;
        b = n;
        break;
    }
    R = component(r);
    G = component(g);
    B = component(b);
}

inline float limit(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

int32_t changeHSV(const uint8_t* src, uint8_t* dst, int32_t stride, int32_t height,
                             int32_t hueChange, int32_t saturationChange, int32_t valueChange) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    // The hue change is clamped to ±180 degrees. The saturation and value changes are percentages
    // turned into fractions clamped to ±1.
    const int32_t dh = hueChange < -180 ? -180 : (hueChange > 180 ? 180 : hueChange);
    const float ds = limit(static_cast<float>(saturationChange / 100.0), -1.0f, 1.0f);
    const float dv = limit(static_cast<float>(valueChange / 100.0), -1.0f, 1.0f);
    // Row offsets use 64-bit arithmetic, so r * stride does not overflow int32 on large pictures.
    const int64_t S = stride;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* in = src + r * S;
        uint8_t* out = dst + r * S;
        // p <= stride - 3: three pad bytes are treated as one more pixel.
        for (int64_t p = 0; p + 3 <= S; p += 3) {
            // Bytes sit in memory as blue, green, red, so index p + 2 is red.
            Hsv c = RGBtoHSV(in[p + 2], in[p + 1], in[p]);
            c.h = static_cast<float>(c.h + static_cast<double>(dh));
            // One wrap is enough, because a hue of -1 to 360 plus a change of ±180 stays within
            // -181..540. With no change, black's -1 becomes 359.
            if (c.h < 0.0f)
                c.h = static_cast<float>(c.h + 360.0);
            else if (c.h > 360.0f)
                c.h = static_cast<float>(c.h - 360.0);
            c.s = limit(static_cast<float>(static_cast<double>(c.s) + ds), 0.0f, 1.0f);
            c.v = limit(static_cast<float>(static_cast<double>(c.v) + dv), 0.0f, 1.0f);
            HSVtoRGB(c, out[p + 2], out[p + 1], out[p]);
        }
    }
    return 1;
}

int32_t saturate(const uint8_t* src, uint8_t* dst, int32_t stride, int32_t height,
                            float saturation) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    // Channel order of the matrix: 0 red, 1 green, 2 blue.
    const float weight[3] = {0.3086f, 0.6094f, 0.0820f};
    // kLimit is the bound given to rs::truncSat. Three terms of up to 2^28 sum to at most
    // 805306368, which fits in int32.
    static const int32_t kLimit = 1 << 28;
    int32_t T[3][3][256];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entry (i, j) is how much source channel i adds to output channel j: the grey weight
            // scaled by 1 - saturation, plus saturation on the diagonal. Saturation 1 gives the
            // identity; 0 gives all three outputs the same grey sum.
            const float f = static_cast<float>((1.0 - saturation) * weight[i] +
                                               (i == j ? static_cast<double>(saturation) : 0.0));
            for (int x = 0; x < 256; ++x)
                T[i][j][x] = rs::truncSat(static_cast<float>(x * static_cast<double>(f)), kLimit);
        }
    const int64_t S = stride;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* __restrict in = src + r * S;
        uint8_t* __restrict out = dst + r * S;
        for (int64_t p = 0; p + 3 <= S; p += 3) {
            const uint8_t B = in[p], G = in[p + 1], R = in[p + 2];
            // Output blue, memory byte p, sums column 2 of the matrix over the red, green and blue
            // inputs.
            out[p] = rs::trim(T[0][2][R] + T[1][2][G] + T[2][2][B]);
            out[p + 1] = rs::trim(T[0][1][R] + T[1][1][G] + T[2][1][B]);
            out[p + 2] = rs::trim(T[0][0][R] + T[1][0][G] + T[2][0][B]);
        }
    }
    return 1;
}

} // namespace oracle
