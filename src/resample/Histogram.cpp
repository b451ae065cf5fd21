// Histogram of the mean and of each channel, and the automatic levels stretch built on it.
#include "Pixels.h"

#include <string.h>

// Fills hist as four 256-entry blocks: the mean of blue, green and red, then blue, green and red,
// from the first `width` pixels of each row. For example, the bytes (10, 20, 31) add one to mean
// bin 61 / 3 = 20. Counts are added to what hist already holds, so the caller zeroes it first.
extern "C" int32_t histogramOfWidth(const rsByte* src, int32_t* hist, int32_t width,
                                    int32_t stride, int32_t height, int32_t normalise,
                                    int32_t clip) {
    if (!rs::validPictures(src, hist, stride, height) || !rs::validWidth(width, stride)) return 0;
    // A clip outside 1..128 becomes 0, which means no bins are cleared.
    if (clip < 1 || clip > 128) clip = 0;
    const int64_t S = stride, end = 3 * static_cast<int64_t>(width);
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* row = src + r * S;
        for (int64_t p = 0; p < end; p += 3) {
            const int b = row[p], g = row[p + 1], red = row[p + 2];
            ++hist[(b + g + red) / 3];
            ++hist[256 + b];
            ++hist[512 + g];
            ++hist[768 + red];
        }
    }
    // A negative normalise returns the raw counts.
    if (normalise < 0) return 1;
    // Each block is scaled so that its largest count within clip..255-clip becomes normalise,
    // truncated. For example, a count of 3 with a largest count of 7 at normalise 1000 gives 428.
    // Bins outside that range are zeroed.
    for (int block = 0; block < 4; ++block) {
        int32_t* h = hist + block * 256;
        float largest = 0.0f;
        for (int v = clip; v <= 255 - clip; ++v)
            if (static_cast<float>(h[v]) > largest) largest = static_cast<float>(h[v]);
        for (int v = 0; v < clip; ++v)
            h[v] = 0;
        for (int v = clip; v <= 255 - clip; ++v) {
            // An empty block (nothing counted in the range) has nothing to scale: it stays 0.
            h[v] = largest > 0.0f ? static_cast<int32_t>(static_cast<double>(h[v]) * normalise /
                                                         static_cast<double>(largest))
                                  : 0;
        }
        for (int v = 256 - clip; v <= 255; ++v)
            h[v] = 0;
    }
    return 1;
}

extern "C" int32_t histogram(const rsByte* src, int32_t* hist, int32_t stride, int32_t height,
                             int32_t normalise, int32_t clip) {
    return histogramOfWidth(src, hist, rs::pixelsInStride(stride), stride, height, normalise, clip);
}

extern "C" int32_t AutoLevel(const rsByte* src, rsByte* dst, int32_t stride, int32_t height,
                             int32_t strength) {
    if (!rs::validPictures(src, dst, stride, height)) return 0;
    // Strength 0 gives 10, strength 50 gives 500, and strength 100 or more gives 1000 (the tallest
    // bin, which never exceeds it).
    int64_t threshold = static_cast<int64_t>(strength) * 10;
    if (threshold < 1) threshold = 10;
    if (threshold > 999) threshold = 1000;
    int32_t hist[1024];
    memset(hist, 0, sizeof hist);
    // Only the mean block is used. It is scaled to 1000, so the threshold is in thousandths of the
    // tallest mean bin.
    histogram(src, hist, stride, height, 1000, 0);
    int32_t black = 0, white = 255;
    for (int v = 0; v <= 255; ++v)
        if (hist[v] > threshold) {
            black = v;
            break;
        }
    // The search stops at 1. If no level above 0 exceeds the threshold, white stays 255.
    for (int v = 255; v >= 1; --v)
        if (hist[v] > threshold) {
            white = v;
            break;
        }
    // Equal levels (a picture of one brightness) leave no range to stretch into.
    if (white <= black) return 0;
    // For example, black 20 and white 235 give a gain of 255 / 215 ≈ 1.186 with a shift of -20, so
    // level 20 maps to 0 and level 235 maps to 255.
    const float gain = static_cast<float>(255.0 / (white - black));
    return Brighten(src, dst, gain, -black, stride, height, -1);
}
