#pragma once
// Pixel buffers for the library tests: exactly stride x height bytes on the heap, so an
// access one byte past the end is an AddressSanitizer error, and the routines reached
// through the real dlopen binding.
#include "image/ResampleLib.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace rstest {

inline int32_t strideOf(int32_t width) {
    return (3 * width + 3) & ~3;
}

struct Pixels {
    int32_t width = 0, height = 0, stride = 0;
    std::unique_ptr<uint8_t[]> bytes;

    Pixels(int32_t w, int32_t h, uint8_t fill = 0)
        : width(w), height(h), stride(strideOf(w)),
          bytes(new uint8_t[static_cast<size_t>(strideOf(w)) * h]) {
        std::memset(bytes.get(), fill, size());
    }
    Pixels(const Pixels& o) : Pixels(o.width, o.height) {
        std::memcpy(bytes.get(), o.bytes.get(), size());
    }
    size_t size() const { return static_cast<size_t>(stride) * height; }
    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    // (x, memory row r, channel c: 0 blue, 1 green, 2 red)
    uint8_t& at(int32_t x, int32_t r, int c) { return bytes[r * stride + 3 * x + c]; }
    uint8_t at(int32_t x, int32_t r, int c) const { return bytes[r * stride + 3 * x + c]; }
    void setPixel(int32_t x, int32_t r, uint8_t b, uint8_t g, uint8_t red) {
        at(x, r, 0) = b;
        at(x, r, 1) = g;
        at(x, r, 2) = red;
    }
    std::vector<uint8_t> vec() const { return {data(), data() + size()}; }
    void randomise(uint32_t seed) {
        std::mt19937 gen(seed);
        for (size_t i = 0; i < size(); ++i)
            bytes[i] = static_cast<uint8_t>(gen());
    }
};

inline const ResampleLib& lib() {
    const ResampleLib& l = ResampleLib::get();
    EXPECT_TRUE(l.ok()) << l.error();
    return l;
}

} // namespace rstest
