// Point resamplers. The grid is anchored at memory row 0 / column 0 (the bottom-left of
// the picture); positions use the ratios narrowed to single precision.
#include "Pixels.h"

#include <stdlib.h>

namespace rs {
namespace {

struct Geometry {
    const uint8_t* src;
    uint8_t* dst;
    int32_t sw, sh, dw, dh;
    size_t ss, ds;
    float rx, ry;
};

inline int32_t clampIndex(int32_t v, int32_t last) {
    return v > last ? last : (v < 0 ? 0 : v);
}

// Box and Triangle share the position: product narrowed to single, integer part, and the
// fraction in single precision.
struct Pos {
    int32_t i0;
    float f;
};
inline Pos position(int32_t k, float ratio) {
    const float p = static_cast<float>(static_cast<double>(k) * static_cast<double>(ratio));
    const int32_t i0 = static_cast<int32_t>(p);
    return {i0, p - static_cast<float>(i0)};
}

void sampleFast(const Geometry& g) {
    for (int32_t i = 0; i < g.dh; ++i) {
        const int32_t sy =
            clampIndex(static_cast<int32_t>(i * static_cast<double>(g.ry)), g.sh - 1);
        const uint8_t* __restrict in = g.src + sy * g.ss;
        uint8_t* __restrict out = g.dst + i * g.ds;
        for (int32_t j = 0; j < g.dw; ++j) {
            const int32_t sx =
                clampIndex(static_cast<int32_t>(j * static_cast<double>(g.rx)), g.sw - 1);
            out[3 * j] = in[3 * sx];
            out[3 * j + 1] = in[3 * sx + 1];
            out[3 * j + 2] = in[3 * sx + 2];
        }
    }
}

void sampleBox(const Geometry& g) {
    for (int32_t i = 0; i < g.dh; ++i) {
        const bool lastRow = i == g.dh - 1;
        const Pos py = position(i, g.ry);
        const int32_t y0 = clampIndex(py.i0, g.sh - 1);
        const bool up = py.f >= 0.5f;
        // On the last row the row above y0 is never read.
        const int32_t y = (up && !lastRow) ? clampIndex(py.i0 + 1, g.sh - 1) : y0;
        const uint8_t* __restrict in = g.src + y * g.ss;
        uint8_t* __restrict out = g.dst + i * g.ds;
        for (int32_t j = 0; j < g.dw; ++j) {
            const Pos px = position(j, g.rx);
            int32_t x =
                px.f >= 0.5f ? clampIndex(px.i0 + 1, g.sw - 1) : clampIndex(px.i0, g.sw - 1);
            const uint8_t* row = in;
            // The very last pixel turns the diagonal choice into (x0, y0).
            if (lastRow && j == g.dw - 1 && up && px.f >= 0.5f) {
                x = clampIndex(px.i0, g.sw - 1);
                row = g.src + y0 * g.ss;
            }
            out[3 * j] = row[3 * x];
            out[3 * j + 1] = row[3 * x + 1];
            out[3 * j + 2] = row[3 * x + 2];
        }
    }
}

inline uint8_t blend(uint8_t p00, uint8_t p10, uint8_t p01, uint8_t p11, double fx, double fy) {
    const int left = static_cast<int>(p00 * (1.0 - fy) + p01 * fy);
    const int right = static_cast<int>(p10 * (1.0 - fy) + p11 * fy);
    return static_cast<uint8_t>(static_cast<int>(static_cast<uint8_t>(left) * (1.0 - fx) +
                                                 static_cast<uint8_t>(right) * fx + 0.5));
}

// The blend written out per pixel; used when the scratch rows below cannot be had, and for
// strong reductions where blending whole source rows would be wasted work.
void sampleTriangleDirect(const Geometry& g) {
    for (int32_t i = 0; i < g.dh; ++i) {
        const bool lastRow = i == g.dh - 1;
        const Pos py = position(i, g.ry);
        const int32_t y0 = clampIndex(py.i0, g.sh - 1);
        const int32_t y1 = lastRow ? y0 : clampIndex(py.i0 + 1, g.sh - 1);
        const uint8_t* __restrict r0 = g.src + y0 * g.ss;
        const uint8_t* __restrict r1 = g.src + y1 * g.ss;
        uint8_t* __restrict out = g.dst + i * g.ds;
        const double fy = py.f;
        // The last pixel of the last row is handled after the loop (its P11 differs).
        const int32_t n = lastRow ? g.dw - 1 : g.dw;
        for (int32_t j = 0; j < n; ++j) {
            const Pos px = position(j, g.rx);
            const int32_t a = 3 * clampIndex(px.i0, g.sw - 1);
            const int32_t b = 3 * clampIndex(px.i0 + 1, g.sw - 1);
            const double fx = px.f;
            for (int c = 0; c < 3; ++c)
                out[3 * j + c] = blend(r0[a + c], r0[b + c], r1[a + c], r1[b + c], fx, fy);
        }
    }
}

// The last pixel of the last row reads (x0, y0) in place of (x0 + 1, y0 + 1).
void triangleLastPixel(const Geometry& g) {
    const int32_t i = g.dh - 1, j = g.dw - 1;
    const Pos py = position(i, g.ry);
    const uint8_t* r0 = g.src + clampIndex(py.i0, g.sh - 1) * g.ss;
    const Pos px = position(j, g.rx);
    const int32_t a = 3 * clampIndex(px.i0, g.sw - 1);
    const int32_t b = 3 * clampIndex(px.i0 + 1, g.sw - 1);
    uint8_t* out = g.dst + i * g.ds;
    for (int c = 0; c < 3; ++c)
        out[3 * j + c] = blend(r0[a + c], r0[b + c], r0[a + c], r0[a + c], px.f, py.f);
}

// The vertical blends of a destination row depend only on the source column, so they are
// done once per source byte of the two rows (a plain vectorisable loop); the horizontal
// blend then reads that row through per-column tables. Bit-identical to the direct form.
struct Column {
    int32_t a, b;
    double w0, w1;
};

// The blended bytes are kept as doubles, ready for the horizontal products.
void blendRows(const uint8_t* __restrict r0, const uint8_t* __restrict r1, double* __restrict v,
               size_t n, double fy) {
    const double gy = 1.0 - fy;
    for (size_t k = 0; k < n; ++k)
        v[k] = static_cast<uint8_t>(static_cast<int32_t>(r0[k] * gy + r1[k] * fy));
}

void blendColumns(const double* __restrict v, const Column* __restrict col, uint8_t* __restrict out,
                  int32_t n) {
    for (int32_t j = 0; j < n; ++j) {
        const Column& c = col[j];
        for (int k = 0; k < 3; ++k)
            out[3 * j + k] = static_cast<uint8_t>(
                static_cast<int32_t>(v[c.a + k] * c.w0 + v[c.b + k] * c.w1 + 0.5));
    }
}

void sampleTriangle(const Geometry& g) {
    Column* col = nullptr;
    double* v = nullptr;
    if (g.sw <= 2 * g.dw) {
        col = static_cast<Column*>(malloc(sizeof(Column) * static_cast<size_t>(g.dw)));
        v = static_cast<double*>(malloc(sizeof(double) * 3 * static_cast<size_t>(g.sw)));
    }
    if (!col || !v) {
        free(col);
        free(v);
        sampleTriangleDirect(g);
        triangleLastPixel(g);
        return;
    }
    for (int32_t j = 0; j < g.dw; ++j) {
        const Pos px = position(j, g.rx);
        col[j] = {3 * clampIndex(px.i0, g.sw - 1), 3 * clampIndex(px.i0 + 1, g.sw - 1),
                  1.0 - static_cast<double>(px.f), static_cast<double>(px.f)};
    }
    for (int32_t i = 0; i < g.dh; ++i) {
        const bool lastRow = i == g.dh - 1;
        const Pos py = position(i, g.ry);
        const int32_t y0 = clampIndex(py.i0, g.sh - 1);
        const int32_t y1 = lastRow ? y0 : clampIndex(py.i0 + 1, g.sh - 1);
        blendRows(g.src + y0 * g.ss, g.src + y1 * g.ss, v, 3 * static_cast<size_t>(g.sw), py.f);
        blendColumns(v, col, g.dst + i * g.ds, lastRow ? g.dw - 1 : g.dw);
    }
    triangleLastPixel(g);
    free(col);
    free(v);
}

} // namespace
} // namespace rs

extern "C" int32_t ResampleDibDLL(const rsByte* src, rsByte* dst, int32_t srcWidth,
                                  int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                                  int32_t method) {
    if (method < 0 || method > 2) return 0;
    if (srcWidth < 1 || dstWidth < 1 || srcWidth > INT32_MAX / 3 || dstWidth > INT32_MAX / 3)
        return 0;
    if (!rs::validPicture(src, static_cast<int32_t>(rs::strideOf(srcWidth)), srcHeight) ||
        !rs::validPicture(dst, static_cast<int32_t>(rs::strideOf(dstWidth)), dstHeight))
        return 0;
    const rs::Geometry g{src,
                         dst,
                         srcWidth,
                         srcHeight,
                         dstWidth,
                         dstHeight,
                         rs::strideOf(srcWidth),
                         rs::strideOf(dstWidth),
                         static_cast<float>(static_cast<double>(srcWidth) / dstWidth),
                         static_cast<float>(static_cast<double>(srcHeight) / dstHeight)};
    if (method == 0)
        rs::sampleFast(g);
    else if (method == 1)
        rs::sampleBox(g);
    else
        rs::sampleTriangle(g);
    return 1;
}
