#pragma once
// The lettering of the disk's pictures: a stroke font of our own. Each glyph is
// a few centre lines; text becomes a distance field to those lines, so one
// field gives the letters at any weight, their outline, shadow and glow.
#include <string_view>
#include <vector>

#include "image.h"

namespace mirvo {

struct TextStyle {
    float size = 10;    // cap height in pixels
    float weight = 1.5; // stroke thickness in pixels
    float slant = 0;    // horizontal shift per pixel of height (italic)
    float spacing = 0;  // extra pixels between letters
};

// Distance, in pixels, from each pixel centre of a box to the nearest stroke.
struct TextField {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<float> dist;
    float at(int x, int y) const
    {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x >= width || y >= height) return 1e9f;
        return dist[size_t(y) * width + x];
    }
};

// Width in pixels of a line of text (from the first stroke's left to the last
// advance), for centring.
float textwidth(std::string_view text, const TextStyle& style);

// The field of a line of text whose cap top-left lies at (x, y); `margin`
// pixels of room are kept around for outlines and glows.
TextField layouttext(std::string_view text, float x, float y, const TextStyle& style, int margin);

// Paints the field's pixels closer than `radius` to a stroke in col(x, y).
template <class Col>
void painttext(Image& img, const TextField& f, float radius, Col col, float opacity = 1)
{
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float a = coverage(f.dist[size_t(y) * f.width + x] - radius);
            if (a > 0) img.blend(f.x0 + x, f.y0 + y, col(f.x0 + x + 0.5f, f.y0 + y + 0.5f), a * opacity);
        }
}
inline void painttext(Image& img, const TextField& f, float radius, Rgb c, float opacity = 1)
{
    painttext(img, f, radius, [c](float, float) { return c; }, opacity);
}

// A soft halo fading out from `radius` to `radius + spread`.
void glowtext(Image& img, const TextField& f, float radius, float spread, Rgb c, float opacity, int dx = 0, int dy = 0);

} // namespace mirvo
