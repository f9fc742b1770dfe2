/*
 * Paints the 640 x 480 start cover in layers onto one Image, in the order makecover calls them:
 * sky above the horizon, stars, the striped sun, the hills, the grid ground, the title, two lines
 * of lettering, then grain over everything. Each layer blends over the earlier ones, so the hills
 * must follow the sun to hide its foot. The grid assigns its pixels rather than blending them,
 * which works because no earlier layer reaches below row 300.
 */
#include "cover.h"

#include <cmath>

#include "noise.h"
#include "palette.h"
#include "strokefont.h"

namespace mirvo {

namespace {

// The row where the sky ends and the grid begins; the stars, sun box and hills are all bounded by
// it.
constexpr float horizon = 300;
// The centre is 38 rows above the horizon, so with radius 118 the disc's lower part (rows 300 to
// 380) is never drawn, which leaves a setting sun.
constexpr float suncx = 320, suncy = 262, sunr = 118;

Rgb sky(float x, float y)
{
    const float t = y / horizon;
    // t is 0 at the top and 1 at the horizon. The gradient runs dark to violet over the upper 60%
    // and violet to pink below that; for example, y = 240 gives t = 0.8, halfway along the second
    // leg. The haze is also scaled by t, so it vanishes at the top.
    Rgb c = t < 0.6f ? mix(rgb(6, 5, 26), rgb(40, 22, 84), t / 0.6f) : mix(rgb(40, 22, 84), rgb(170, 50, 130), (t - 0.6f) / 0.4f);
    // A haze of thin clouds.
    c = add(c, std::max(0.0f, fbm(x / 120.0f, y / 30.0f, 5)) * 30 * t);
    return c;
}

// Stars scattered by the hash, brighter ones rarer.
void stars(Image& img)
{
    for (int y = 0; y < int(horizon) - 40; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t h = hash3(x, y, 77);
            // Low 10 bits below 3 makes about 3 pixels in 1024 stars; bits 10 to 17 give the
            // brightness b in 0..1.
            if ((h & 1023) < 3) {
                const float b = float((h >> 10) & 255) / 255;
                // fade falls from 1 at the top to 0 at row 260, so the stars thin out above the
                // sun and hills.
                const float fade = 1 - y / (horizon - 40);
                img.blend(x, y, Rgb{255, 240, 255}, (0.35f + 0.65f * b) * fade);
                // Only stars with b above 0.8 get four arms two pixels long, at strength 0.5 next
                // to the star and 0.25 one pixel further out.
                if (b > 0.8f)
                    for (int d = 1; d <= 2; ++d)
                        for (auto [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}}) img.blend(x + dx, y + dy, Rgb{220, 200, 255}, 0.5f / d * fade);
            }
        }
}

// A striped setting sun.
void sun(Image& img)
{
    // The box reaches 30 pixels past the disc on three sides for the halo, and it stops at the
    // horizon.
    const Box b{int(suncx - sunr) - 30, int(suncy - sunr) - 30, int(suncx + sunr) + 31, int(horizon)};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = sdcircle(px, py, suncx, suncy, sunr);
            // The halo is at its full 35% opacity from 10 px inside the edge and fades to nothing
            // 40 px outside.
            img.blend(x, y, rgb(255, 90, 160), (1 - smoothstep(-10, 40, d)) * 0.35f);
            float a = coverage(d);
            // The slits widen toward the horizon.
            const float t = (py - (suncy - sunr * 0.1f)) / (horizon - suncy + sunr * 0.1f);
            // Slits start 0.1 radius above the centre; above that t is negative and the disc stays
            // solid.
            if (t > 0) {
                const float period = 14, phase = std::fmod(py - (suncy - sunr * 0.1f), period);
                const float gap = 1.5f + t * 6;
                // Every 14 rows the alpha drops to zero within gap/2 of the period's middle. The
                // gap grows from 1.5 px where the slits start to 7.5 px at the horizon, where t =
                // 1.
                a *= clamp01(std::fabs(phase - period / 2) - gap / 2 + 0.5f);
            }
            // g is 0 at the disc's top and 1 at its bottom; the factor 1.3 reaches full pink about
            // 77% of the way down.
            const float g = (py - (suncy - sunr)) / (2 * sunr);
            img.blend(x, y, mix(rgb(255, 240, 120), rgb(255, 60, 140), clamp01(g * 1.3f)), a);
        }
}

// Dark hills in front of the sun along the horizon.
void hills(Image& img)
{
    for (int x = 0; x < 640; ++x) {
        // Ridge height in pixels: at least 10, plus noise shifted up by 0.25 and clipped at zero,
        // plus a bump of up to 14 centred on column 120.
        const float h = 10 + 26 * std::max(0.0f, fbm(x / 110.0f, 3.3f, 9) + 0.25f) + 14 * std::exp(-std::pow((x - 120) / 70.0f, 2.0f));
        for (int y = int(horizon - h) - 1; y < int(horizon); ++y) {
            const float a = coverage((horizon - h) - (y + 0.5f));  // inside below the ridge
            img.blend(x, y, mix(rgb(30, 10, 50), rgb(60, 20, 80), (y - (horizon - h)) / h), a);
        }
    }
}

// The ground: a glowing grid running to the horizon.
void grid(Image& img)
{
    for (int y = int(horizon); y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const float py = y + 0.5f, px = x + 0.5f;
            const float depth = (py - horizon) / (480 - horizon); // 0 at the horizon
            Rgb c = mix(rgb(50, 14, 70), rgb(8, 4, 22), std::sqrt(depth));
            // Perspective: z = 1 / depth; lines every unit of z and of x / z.
            const float z = 40 / (py - horizon + 2);
            const float wz = std::fmod(z * 4, 1.0f);
            // wz is the fraction of 4z, so a cross line falls every quarter unit of z. lz is the
            // distance to the nearest such line divided by 0.32z.
            const float lz = std::min(wz, 1 - wz) / (z * 4 * 0.08f);
            // Integer values of u are the lines that run into the vanishing point at column 320.
            const float u = (px - 320) * z / 40 * 1.4f;
            const float wu = std::fmod(std::fabs(u), 1.0f);
            const float lu = std::min(wu, 1 - wu) / (z * 0.045f);
            const float line = std::max(1 - smoothstep(0.3f, 1.6f, lz), 1 - smoothstep(0.3f, 1.6f, lu));
            // line is the sharp core and glowz the wider halo out to 6 units; both take the nearer
            // of the two line families.
            const float glowz = std::max(1 - smoothstep(0.0f, 6.0f, lz), 1 - smoothstep(0.0f, 6.0f, lu));
            const Rgb linec = mix(rgb(255, 80, 200), rgb(110, 200, 255), clamp01(depth * 1.4f));
            c = mix(c, linec, glowz * 0.25f);
            // Lines go from 40% strength at the horizon to full strength a third of the way down.
            c = mix(c, mix(linec, Rgb{255, 255, 255}, 0.3f), line * (0.4f + 0.6f * clamp01(depth * 3)));
            // Mist at the horizon.
            c = mix(c, rgb(200, 70, 150), (1 - smoothstep(0.0f, 0.18f, depth)) * 0.55f);
            img.at(x, y) = c;
        }
}

void title(Image& img)
{
    TextStyle s;
    s.size = 74;
    s.weight = 13;
    s.slant = 0.14f;
    s.spacing = 5;
    const char* text = "Mirvo ][";
    const float x = 320 - textwidth(text, s) / 2 - 6, y = 46;
    const TextField f = layouttext(text, x, y, s, 40);
    // The glows and paints stack from widest to narrowest: pink glow, black glow, dark outline 3
    // px past the stroke, cyan rim, then the chrome fill. Each later paint covers the middle of
    // the one before it.
    glowtext(img, f, s.weight / 2, 34, rgb(255, 60, 200), 0.55f);
    glowtext(img, f, s.weight / 2 + 2, 4, Rgb{0, 0, 0}, 0.7f, 4, 6);
    painttext(img, f, s.weight / 2 + 3, rgb(20, 8, 40));
    painttext(img, f, s.weight / 2 + 1.2f, rgb(120, 230, 255));
    painttext(img, f, s.weight / 2, [&](float, float py) {
        // t is 0 at the top of the letters and 1 at their nominal size.
        const float t = (py - y) / s.size;
        // Chrome: sky above the horizon line, warm ground below it.
        if (t < 0.52f) return mix(rgb(255, 255, 255), rgb(90, 140, 255), t / 0.52f);
        return mix(rgb(60, 10, 70), rgb(255, 150, 220), (t - 0.52f) / 0.48f);
    });
    // A glint on the first letter.
    const float gx = x + 8, gy = y + 6;
    for (int yy = int(gy) - 14; yy < int(gy) + 15; ++yy)
        for (int xx = int(gx) - 14; xx < int(gx) + 15; ++xx) {
            const float dx = std::fabs(xx + 0.5f - gx), dy = std::fabs(yy + 0.5f - gy);
            // Two crossed bars, each fading linearly over 14 px along its length and five times
            // faster across it, make a four-point star; the sum is capped at 1 where they overlap.
            const float a = std::max(0.0f, 1 - dx / 14) * std::max(0.0f, 1 - dy * 5 / 14) + std::max(0.0f, 1 - dy / 14) * std::max(0.0f, 1 - dx * 5 / 14);
            img.blend(xx, yy, Rgb{255, 255, 255}, std::min(a, 1.0f));
        }
}

void lettering(Image& img, const char* text, float cy, float size, Rgb c, float spacing)
{
    TextStyle s;
    s.size = size;
    s.weight = size * 0.16f;
    s.spacing = spacing;
    // The line is centred on column 320 and has its own dark glow to stand out against the grid.
    const TextField f = layouttext(text, 320 - textwidth(text, s) / 2, cy, s, 6);
    glowtext(img, f, s.weight / 2 + 1, 7, rgb(10, 4, 24), 0.85f, 1, 1);
    painttext(img, f, s.weight / 2, c);
}

} // namespace

Image makecover()
{
    Image img(640, 480);
    for (int y = 0; y < int(horizon); ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = sky(x + 0.5f, y + 0.5f);
    stars(img);
    sun(img);
    hills(img);
    grid(img);
    title(img);
    lettering(img, "a music disk", 150, 14, rgb(255, 220, 250), 6);
    lettering(img, "modules  -  texts  -  pictures", 440, 9, rgb(190, 235, 255), 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = add(img.at(x, y), grain(x, y, 303) * 2.5f);
    return img;
}

} // namespace mirvo
