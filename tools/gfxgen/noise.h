#pragma once
// Texture noise from a fixed integer hash, so every run and every machine
// draws the same grain.
#include <cmath>
#include <cstdint>

namespace mirvo {

inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A value in -1..1 for one lattice point.
inline float latticenoise(int32_t x, int32_t y, uint32_t seed) { return float(hash3(x, y, seed) & 0xFFFF) / 32767.5f - 1; }

// Smoothly interpolated lattice noise, about -1..1.
inline float valuenoise(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = latticenoise(ix, iy, seed), b = latticenoise(ix + 1, iy, seed);
    const float c = latticenoise(ix, iy + 1, seed), d = latticenoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Four octaves of value noise.
inline float fbm(float x, float y, uint32_t seed)
{
    float sum = 0, amp = 0.5f;
    for (int o = 0; o < 4; ++o) {
        sum += valuenoise(x, y, seed + o) * amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum;
}

// Per-pixel grain, -1..1.
inline float grain(int x, int y, uint32_t seed) { return latticenoise(x, y, seed ^ 0xA5A5A5u); }

} // namespace mirvo
