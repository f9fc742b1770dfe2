#pragma once
#include <cmath>
#include <cstdint>

namespace mirvo {

// Real values become integers by rounding to the nearest, halves to the even
// neighbour (the default floating-point rounding mode), in extended precision.
inline int32_t roundeven(long double v) { return static_cast<int32_t>(std::nearbyintl(v)); }

// The byte blend used everywhere: a + floor((b - a) * level / 256). The shift of
// the signed product rounds toward minus infinity, so the result stays between
// a and b for level 0..255.
inline uint8_t blendbyte(int a, int b, int level) { return static_cast<uint8_t>(a + (((b - a) * level) >> 8)); }

} // namespace mirvo
