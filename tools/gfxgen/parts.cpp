/*
 * Painting helpers that build parts out of the Image primitives. Each part lays down a soft drop
 * shadow first, then the filled body, then the bevelled rim. The order matters because every step
 * blends over what is already there. Each shape is visited only inside a box padded around its
 * extent.
 */
#include "parts.h"

#include <numbers>

#include "noise.h"

namespace mirvo {

namespace {
// The int casts truncate, and the +1 makes the end exclusive, so a partly covered last pixel is
// still visited: x1 = 10.5 with pad 2 gives int(12.5) + 1 = 13.
Box around(float x0, float y0, float x1, float y1, float pad) { return {int(x0 - pad), int(y0 - pad), int(x1 + pad) + 1, int(y1 + pad) + 1}; }
} // namespace

void brushedbackground(Image& img, Rgb top, Rgb bottom, float streaks, uint32_t seed)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // t runs from 0 on the top row to 1 on the bottom row.
            const float t = float(y) / float(img.height - 1);
            // x is scaled by 160 but y only by 2.5, so the noise changes fast down the picture and
            // slowly across it, which draws long horizontal streaks.
            const float streak = fbm(x / 160.0f, y / 2.5f, seed) * streaks;
            const float cloud = fbm(x / 90.0f, y / 90.0f, seed + 7) * streaks * 0.8f;
            // A gentle vignette draws the eye to the middle.
            const float dx = (x - img.width / 2.0f) / img.width, dy = (y - img.height / 2.0f) / img.height;
            // dx and dy lie in -0.5..0.5, so the factor is 1 at the centre and 1 - 0.45 * 0.5 * 2
            // = 0.55 in a corner.
            const float vignette = 1 - 0.45f * (dx * dx + dy * dy) * 2;
            // The streak and cloud offsets are added equally to all three channels, and values may
            // leave 0..255 until tobyte clamps them.
            img.at(x, y) = add(scale(mix(top, bottom, t), vignette), streak + cloud);
        }
}

void plate(Image& img, float x0, float y0, float x1, float y1, float r, Rgb top, Rgb bottom)
{
    auto sd = [=](float x, float y) { return sdroundbox(x, y, x0, y0, x1, y1, r); };
    // The shadow is the same box moved 3 right and 5 down; the 16-pixel pad of its box covers that
    // offset plus the 10-pixel blur.
    auto shadow = [=](float x, float y) { return sdroundbox(x, y, x0 + 3, y0 + 5, x1 + 3, y1 + 5, r); };
    softshape(img, around(x0, y0, x1, y1, 16), shadow, Rgb{0, 0, 0}, 10, 0.55f);
    fillshape(img, around(x0, y0, x1, y1, 2), sd, [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); });
    bevel(img, around(x0, y0, x1, y1, 2), sd, 3, 0.55f);
}

void well(Image& img, float x0, float y0, float x1, float y1, float r, Rgb top, Rgb bottom)
{
    auto sd = [=](float x, float y) { return sdroundbox(x, y, x0, y0, x1, y1, r); };
    fillshape(img, around(x0, y0, x1, y1, 2), sd, [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); });
    // The rim of the opening catches light on its lower right edge.
    bevel(img, around(x0, y0, x1, y1, 5), [=](float x, float y) { return sdroundbox(x, y, x0 - 3, y0 - 3, x1 + 3, y1 + 3, r + 3); }, 3, -0.6f);
    // An inner shadow under the top edge gives the well its depth.
    for (int y = int(y0); y < int(y0) + 8 && y < int(y1); ++y)
        for (int x = int(x0); x < int(x1); ++x)
            if (sd(x + 0.5f, y + 0.5f) < 0) img.blend(x, y, Rgb{0, 0, 0}, 0.35f * (1 - (y - y0) / 8));
}

void roundwell(Image& img, float cx, float cy, float rx, float ry, float ring, Rgb ringtop, Rgb ringbottom, Rgb inside)
{
    // The pad of 14 reaches the shadow's (3, 5) offset plus its 9-pixel blur.
    const Box b = around(cx - rx - ring, cy - ry - ring, cx + rx + ring, cy + ry + ring, 14);
    auto outer = [=](float x, float y) { return sdellipse(x, y, cx, cy, rx + ring, ry + ring); };
    auto inner = [=](float x, float y) { return sdellipse(x, y, cx, cy, rx, ry); };
    softshape(img, b, [=](float x, float y) { return outer(x - 3, y - 5); }, Rgb{0, 0, 0}, 9, 0.5f);
    // The ring is lit like turned metal: brighter toward the top left.
    fillshape(img, b, outer, [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        // With y pointing down, lit peaks at 1 (ringtop) where a = -2.3 rad, the upper left, and
        // falls to 0 (ringbottom) on the opposite side.
        const float lit = 0.5f + 0.5f * std::cos(a + 2.3f);
        return mix(ringbottom, ringtop, lit);
    });
    bevel(img, b, outer, 2.5f, 0.6f);
    fillshape(img, b, inner, inside);
    // A sunken bevel on an ellipse 3 pixels larger than the opening shades the inner edge of the
    // ring.
    bevel(img, b, [=](float x, float y) { return sdellipse(x, y, cx, cy, rx + 3, ry + 3); }, 3, -0.7f);
}

void screw(Image& img, float cx, float cy, float r, float angle, Rgb metal)
{
    // The box has a fixed 3-pixel margin for the small offset shadow; the +4 makes the far edges
    // exclusive.
    const Box b{int(cx - r - 3), int(cy - r - 3), int(cx + r + 4), int(cy + r + 4)};
    auto head = [=](float x, float y) { return sdcircle(x, y, cx, cy, r); };
    softshape(img, b, [=](float x, float y) { return head(x - 1, y - 1.5f); }, Rgb{0, 0, 0}, 2, 0.5f);
    // The head brightens toward the top left, by 18 per radius of distance from the centre along
    // that diagonal.
    fillshape(img, b, head, [=](float x, float y) { return add(metal, ((cx - x) + (cy - y)) / r * 18); });
    bevel(img, b, head, 1.5f, 0.5f);
    // The slot runs 0.7 r to each side of the centre at the given angle, thickened to a half-width
    // of 0.16 r and painted at 35% of the metal colour.
    const float a = angle * std::numbers::pi_v<float> / 180, dx = std::cos(a) * r * 0.7f, dy = std::sin(a) * r * 0.7f;
    fillshape(img, b, [=](float x, float y) { return sdsegment(x, y, cx - dx, cy - dy, cx + dx, cy + dy) - r * 0.16f; }, scale(metal, 0.35f));
}

void addgrain(Image& img, float amount, uint32_t seed)
{
    // Grain depends only on x, y and seed, so the same seed always gives the same pattern.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.at(x, y) = add(img.at(x, y), grain(x, y, seed) * amount);
}

} // namespace mirvo
