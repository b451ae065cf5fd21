#pragma once
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// A real that came out of a file (any bit pattern: huge, infinite, not a number) becomes an
// integer only through these. Converting a real that the integer type cannot hold is
// undefined behaviour in C++, not a wrap or a clamp, so the range is checked first.

// 2^n as a double, exact for every n an integer type needs.
constexpr double powerOfTwo(int n)
{
    double v = 1.0;
    for (int i = 0; i < n; ++i) v *= 2.0;
    return v;
}

// The whole part of v (rounded toward zero) as T, or nothing when v is not a number or the
// whole part lies outside T.
template <std::integral T>
std::optional<T> wholePart(double v)
{
    using L = std::numeric_limits<T>;
    // Both bounds are powers of two and so exact; the upper one is the first value too big.
    constexpr double lo = L::is_signed ? -powerOfTwo(L::digits) : 0.0;
    constexpr double hi = powerOfTwo(L::digits);
    const double t = std::trunc(v);
    if (!(t >= lo && t < hi)) return std::nullopt;   // also false for NaN
    return static_cast<T>(t);
}

// v rounded to the nearest whole number (halves to the even one) as T, or nothing.
template <std::integral T>
std::optional<T> roundedWhole(double v)
{
    return wholePart<T>(std::nearbyint(v));
}

// The whole part of v as T when v is exactly that whole number, otherwise nothing.
template <std::integral T>
std::optional<T> exactWhole(double v)
{
    std::optional<T> w = wholePart<T>(v);
    if (w && static_cast<double>(*w) != v) return std::nullopt;
    return w;
}
