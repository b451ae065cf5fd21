// Hot-pixel search over a dark frame and the interpolating repair of bad-pixel blocks.
#include "Pixels.h"

#include <string.h>

namespace {

inline int32_t brightness(const int32_t* rec) {
    return rec[2] + rec[3] + rec[4];
}

// `dimmest` is the brightness of the dimmest record of the array being filled; it belongs
// to the one search, so searches on other threads do not disturb each other.
int32_t insertIntoHotPixelArray(int32_t x, int32_t y, int32_t blue, int32_t green, int32_t red,
                                int32_t* records, int32_t count, int32_t& dimmest) {
    const int32_t bright = blue + green + red;
    for (int32_t k = 0; k < count; ++k) {
        int32_t* rec = records + 5 * static_cast<int64_t>(k);
        if (brightness(rec) == dimmest && brightness(rec) < bright) {
            rec[0] = x;
            rec[1] = y;
            rec[2] = blue;
            rec[3] = green;
            rec[4] = red;
            break;
        }
    }
    dimmest = 765;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t b = brightness(records + 5 * static_cast<int64_t>(k));
        if (b < dimmest) dimmest = b;
    }
    return 0;
}

} // namespace

extern "C" int32_t findHotPixelsOfWidth(const rsByte* src, int32_t* records, int32_t width,
                                        int32_t stride, int32_t height, int32_t threshold,
                                        int32_t count) {
    if (count < 0) count = 0;
    if (!rs::validPicture(src, stride, height) || !rs::validWidth(width, stride) ||
        (count > 0 && !records) || count > INT32_MAX / 5)
        return 0;
    int32_t dimmest = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t b = brightness(records + 5 * static_cast<int64_t>(k));
        if (k == 0 || b < dimmest) dimmest = b;
    }
    const int64_t S = stride, end = 3 * static_cast<int64_t>(width);
    int32_t found = 0;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* row = src + r * S;
        for (int64_t p = 0; p < end; p += 3) {
            const int32_t b = row[p], g = row[p + 1], red = row[p + 2];
            if (b > threshold || red > threshold || g > threshold) {
                const float f = static_cast<float>(static_cast<double>(r * S) /
                                                   static_cast<double>(height * S));
                const float yh = static_cast<float>((1.0 - f) * height);
                const int32_t y = static_cast<int32_t>(yh + 0.01);
                insertIntoHotPixelArray(static_cast<int32_t>(p / 3), y, b, g, red, records, count,
                                        dimmest);
                ++found;
            }
        }
    }
    return found;
}

extern "C" int32_t findHotPixels(const rsByte* src, int32_t* records, int32_t stride,
                                 int32_t height, int32_t threshold, int32_t count) {
    return findHotPixelsOfWidth(src, records, rs::pixelsInStride(stride), stride, height,
                                threshold, count);
}

extern "C" int32_t removeBadPixel(const rsByte* src, rsByte* dst, int32_t left, int32_t top,
                                  int32_t right, int32_t bottom, int32_t distance, int32_t stride,
                                  int32_t height) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    const int64_t S = stride, H = height, d = distance;
    const int64_t total = S * H;
    memcpy(dst, src, static_cast<size_t>(total));
    const int64_t r0 = H - bottom - 1, r1 = H - top - 1;
    const int64_t bw = static_cast<int64_t>(right) - left + 1;
    const int64_t bh = static_cast<int64_t>(bottom) - top + 1;
    for (int64_t x = left; x <= right; ++x) {
        for (int64_t r = r0; r <= r1; ++r) {
            const float fx = static_cast<float>(2.0 * static_cast<double>(x - (left - d)) / bw);
            const float fy = static_cast<float>(2.0 * static_cast<double>(r - (r0 - d)) / bh);
            const int64_t refCol[4] = {left - d, right + d, x, x};
            const int64_t refRow[4] = {r, r, r0 - d, r1 + d};
            const double weight[4] = {2.0 - fx, static_cast<double>(fx), 2.0 - fy,
                                      static_cast<double>(fy)};
            for (int c = 0; c < 3; ++c) {
                int32_t value = 0, used = 0;
                double usedWeight = 0.0;
                for (int k = 0; k < 4; ++k) {
                    const int64_t off = refCol[k] * 3 + refRow[k] * S + c;
                    if (off < 0 || off >= total) continue;
                    value = rs::truncSat(src[off] * weight[k] + value, 0x7fffffff);
                    usedWeight += weight[k];
                    ++used;
                }
                const int64_t out = x * 3 + r * S + c;
                // A block that reaches outside the picture (a map from another camera)
                // must not write outside the buffer.
                if (out < 0 || out >= total) continue;
                if (used == 4) {
                    dst[out] = static_cast<uint8_t>((value / used) & 0xff);
                } else if (usedWeight > 0.0) {
                    // At the picture's edge some references are missing; the weights of the
                    // others do not add up to the count, so dividing by the count would
                    // double the value (and wrap it). Their own weight sum gives the mean.
                    dst[out] = rs::trimTrunc(value / usedWeight);
                }
                // No usable reference: the pixel keeps its source value.
            }
        }
    }
    return 1;
}
