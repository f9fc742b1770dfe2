#pragma once
// The painting surface of the picture generator: a float RGB image (0..255 a
// channel) and shape filling by signed distance, so every edge is smooth
// without a rasteriser of its own for each shape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mirvo {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb add(Rgb a, float k) { return {a.r + k, a.g + k, a.b + k}; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float v)
{
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> px;

    Image() = default;
    Image(int w, int h, Rgb fill = {}) : width(w), height(h), px(size_t(w) * h, fill) {}
    Rgb& at(int x, int y) { return px[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Blends colour c over pixel (x, y) with coverage a (0..1).
    void blend(int x, int y, Rgb c, float a)
    {
        if (a <= 0 || !inside(x, y)) return;
        Rgb& p = at(x, y);
        p = mix(p, c, std::min(a, 1.0f));
    }
    Image crop(int x0, int y0, int w, int h) const
    {
        Image out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.at(x, y) = at(x0 + x, y0 + y);
        return out;
    }
    void paste(const Image& src, int x0, int y0)
    {
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                if (inside(x0 + x, y0 + y)) at(x0 + x, y0 + y) = src.at(x, y);
    }
};

// Coverage of a pixel whose centre lies at signed distance d from an edge
// (negative inside): a one-pixel ramp, which is what makes edges smooth.
inline float coverage(float d) { return clamp01(0.5f - d); }

// Signed distances (negative inside) of the shapes the pictures are built from.
inline float sdcircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float sdroundbox(float x, float y, float x0, float y0, float x1, float y1, float r)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - r), qy = std::fabs(y - cy) - ((y1 - y0) / 2 - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float sdellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // Scaled circle distance: exact on the axes, close enough for bezels.
    const float k = std::min(rx, ry);
    return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * k;
}
inline float sdsegment(float x, float y, float ax, float ay, float bx, float by)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t);
}

// A box of pixels to visit, clipped to the image.
struct Box {
    int x0, y0, x1, y1; // x1, y1 exclusive
};

// Fills the shape sdf < 0 inside box with colour col(x, y), smooth-edged.
template <class Sdf, class Col>
void fillshape(Image& img, Box b, Sdf sdf, Col col, float opacity = 1)
{
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float a = coverage(sdf(px, py));
            if (a > 0) img.blend(x, y, col(px, py), a * opacity);
        }
}

template <class Sdf>
void fillshape(Image& img, Box b, Sdf sdf, Rgb c, float opacity = 1)
{
    fillshape(img, b, sdf, [c](float, float) { return c; }, opacity);
}

// Lights the rim of a shape as if it were raised (depth > 0) or sunken
// (depth < 0) by `width` pixels, the light coming from the top left.
template <class Sdf>
void bevel(Image& img, Box b, Sdf sdf, float width, float depth)
{
    const float lx = -0.6f, ly = -0.8f;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = sdf(px, py);
            if (d > 0.5f || d < -width - 0.5f) continue;
            const float gx = sdf(px + 0.5f, py) - sdf(px - 0.5f, py);
            const float gy = sdf(px, py + 0.5f) - sdf(px, py - 0.5f);
            const float gl = std::hypot(gx, gy);
            if (gl <= 0) continue;
            // The rim slopes outward: facing the light along +gradient when raised.
            const float lit = (gx * lx + gy * ly) / gl * depth;
            const float band = coverage(d) * clamp01(d + width + 0.5f);
            const float k = lit * band;
            Rgb& p = img.at(x, y);
            p = k > 0 ? mix(p, Rgb{255, 255, 255}, std::min(k, 1.0f)) : mix(p, Rgb{0, 0, 0}, std::min(-k, 1.0f));
        }
}

// A soft shadow or glow: the shape blurred over `radius` pixels.
template <class Sdf>
void softshape(Image& img, Box b, Sdf sdf, Rgb c, float radius, float opacity)
{
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
            const float d = sdf(x + 0.5f, y + 0.5f);
            const float a = 1 - smoothstep(-radius * 0.5f, radius, d);
            if (a > 0) img.blend(x, y, c, a * opacity);
        }
}

// Float pixel to byte: rounded and clamped.
inline uint8_t tobyte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace mirvo
