#pragma once
// The library's earlier per-pixel routines, kept as the reference the fast row kernels must
// match byte for byte. Same arguments and results as the exports of the same names.
#include <cstdint>

namespace oracle {

int32_t changeHSV(const uint8_t* src, uint8_t* dst, int32_t stride, int32_t height, int32_t hueChange,
                  int32_t saturationChange, int32_t valueChange);
int32_t saturate(const uint8_t* src, uint8_t* dst, int32_t stride, int32_t height, float saturation);

} // namespace oracle
