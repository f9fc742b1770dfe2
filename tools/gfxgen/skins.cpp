/*
 * Paints the two 640×480 skin backgrounds: index 0 gets the violet skin and any other index the
 * green one. Each painter lays a textured background, then plates, wells and screws placed from
 * the text view, round list and monitor of the SkinLayout, then button sockets, the title, an
 * inscription and a scope, and finally grain with a fixed seed. Later calls blend over earlier
 * ones, so the drawing order is the stacking order.
 */
#include "skins.h"

#include <cmath>
#include <numbers>

#include "buttons.h"
#include "noise.h"
#include "palette.h"
#include "parts.h"
#include "strokefont.h"

namespace mirvo {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The title mark: bright lettering with a dark rim and a soft glow.
TextStyle titlestyle(float size)
{
    TextStyle s;
    s.size = size;
    s.weight = size * 0.17f;
    s.slant = 0.12f;
    s.spacing = size * 0.05f;
    return s;
}

// The largest title size whose lettering fits in `width` pixels.
float titlesize(float width)
{
    // Steps down from 60 in half pixels and stops at 8 even if the text still does not fit. With
    // the glyph table this title measures 7.0 × size, plus the 0.2 × size allowance, so a
    // 300-pixel width gives 41.5 and a 180-pixel width about 25.
    float size = 60;
    while (size > 8 && textwidth("Mirvo ][", titlestyle(size)) + size * 0.2f > width) size -= 0.5f;
    return size;
}

void titlemark(Image& img, float x, float y, float size, Rgb top, Rgb bottom, Rgb rim, Rgb glow)
{
    const TextStyle s = titlestyle(size);
    // A margin of half the size leaves room for the glow, which reaches weight/2 + 0.35 × size,
    // about 0.44 × size, past the strokes.
    const TextField f = layouttext("Mirvo ][", x, y, s, int(size * 0.5f));
    // Layers from back to front: a wide glow, a dark shadow offset by (2, 3), a rim 1.6 pixels
    // wider than the fill, then the fill, so only a 1.6-pixel band of rim stays visible.
    glowtext(img, f, s.weight / 2, size * 0.35f, glow, 0.45f);
    glowtext(img, f, s.weight / 2, 3, Rgb{0, 0, 0}, 0.6f, 2, 3);
    painttext(img, f, s.weight / 2 + 1.6f, rim);
    painttext(img, f, s.weight / 2, [&](float, float py) {
        // Chrome: light above a horizon line through the letters, darker below.
        const float t = (py - y) / size;
        // t is 0 at the cap top and 1 at the baseline; the upper half mixes from white toward top
        // with weight t × 2, the lower half starts at bottom on the horizon and reaches weight 0.7
        // toward top at the baseline.
        return t < 0.5f ? mix(Rgb{255, 255, 255}, top, t * 2) : mix(bottom, top, (t - 0.5f) * 1.4f);
    });
}

// A small inscription in the accent colour.
void inscription(Image& img, const char* text, float x, float y, float size, Rgb c, float opacity)
{
    TextStyle s;
    s.size = size;
    s.weight = size * 0.18f;
    s.spacing = size * 0.25f;
    painttext(img, layouttext(text, x, y, s, 2), s.weight / 2, c, opacity);
}

// A dial of ticks around a round well.
void dialticks(Image& img, float cx, float cy, float rx, float ry, int count, Rgb c)
{
    for (int i = 0; i < count; ++i) {
        const float a = 2 * pi * i / count;
        const float ca = std::cos(a), sa = std::sin(a);
        // Every third tick is longer; the 24 ticks of the violet dial are 15 degrees apart, 8 of
        // them long.
        const float len = i % 3 == 0 ? 4.0f : 2.5f;
        const float ax = cx + ca * rx, ay = cy + sa * ry, bx = cx + ca * (rx + len), by = cy + sa * (ry + len);
        fillshape(img, Box{int(std::min(ax, bx)) - 2, int(std::min(ay, by)) - 2, int(std::max(ax, bx)) + 3, int(std::max(ay, by)) + 3},
                  [=](float x, float y) { return sdsegment(x, y, ax, ay, bx, by) - 0.6f; }, c, 0.8f);
    }
}

// A strip showing a glowing waveform, the disk's sound made visible.
void scope(Image& img, float x0, float y0, float x1, float y1, Rgb back, Rgb trace)
{
    well(img, x0, y0, x1, y1, 5, back, scale(back, 0.7f));
    // Grid lines.
    for (float gx = x0 + 12; gx < x1 - 4; gx += 16)
        fillshape(img, Box{int(gx) - 1, int(y0), int(gx) + 2, int(y1)}, [=](float x, float) { return std::fabs(x - gx) - 0.3f; }, trace, 0.12f);
    const float my = (y0 + y1) / 2;
    fillshape(img, Box{int(x0), int(my) - 1, int(x1), int(my) + 2}, [=](float, float y) { return std::fabs(y - my) - 0.3f; }, trace, 0.15f);
    const float amp = (y1 - y0) * 0.32f;
    auto wave = [=](float x) {
        const float t = (x - x0) / (x1 - x0);
        // Three cycles plus an eleven-cycle ripple at 0.3 of the amplitude, both multiplied by
        // sin(t·π) so the trace meets the midline at both ends. For the violet strip, 82 pixels
        // high, the amplitude is about 26 pixels.
        return my - amp * std::sin(t * 2 * pi * 3.0f) * std::sin(t * pi) - amp * 0.3f * std::sin(t * 2 * pi * 11.0f) * std::sin(t * pi);
    };
    const Box b{int(x0) + 3, int(y0) + 2, int(x1) - 3, int(y1) - 2};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Distance to the curve, from its height and slope at this column.
            const float h = wave(px), slope = (wave(px + 0.5f) - wave(px - 0.5f));
            // Dividing the vertical gap by sqrt(1 + slope²) approximates the perpendicular
            // distance, so steep parts of the trace are not drawn thicker than flat ones; slope is
            // the height change over one pixel.
            const float d = std::fabs(py - h) / std::sqrt(1 + slope * slope);
            // Two blends per pixel: a coloured halo fading out from 0.4 to 5 pixels, then a white
            // core about half a pixel wide.
            img.blend(x, y, trace, 1 - smoothstep(0.4f, 5.0f, d));
            img.blend(x, y, Rgb{255, 255, 255}, coverage(d - 0.5f) * 0.6f);
        }
}

// A grille of holes, as over a loudspeaker.
void grille(Image& img, float x0, float y0, float x1, float y1, float pitch, Rgb hole)
{
    // Holes sit at the centres of pitch-sized cells, starting half a pitch in; the violet grille,
    // pitch 9 over 72 × 86 pixels, gives 8 columns and 10 rows of holes of radius about 2.5.
    for (float y = y0 + pitch / 2; y < y1; y += pitch)
        for (float x = x0 + pitch / 2; x < x1; x += pitch) {
            const float cx = x, cy = y, r = pitch * 0.28f;
            const Box b{int(cx - r) - 2, int(cy - r) - 2, int(cx + r) + 3, int(cy + r) + 3};
            auto sd = [=](float px, float py) { return sdcircle(px, py, cx, cy, r); };
            fillshape(img, b, sd, hole);
            bevel(img, b, [=](float px, float py) { return sd(px, py) - 1; }, 1.2f, -0.5f);
        }
}

Image skinviolet(const SkinLayout& l)
{
    const Palette& pal = skinpalette(0);
    Image img(640, 480);
    brushedbackground(img, rgb(50, 54, 102), rgb(16, 17, 34), 7, 11);

    // The text panel, its well and the title above it.
    plate(img, 24, 80, 430, 340, 14, rgb(70, 75, 134), rgb(46, 49, 92));
    const Place& tv = l.textview;
    well(img, edgeleft(tv) - 4, edgetop(tv) - 4, edgeright(tv) + 4, edgebottom(tv) + 4, 6, rgb(20, 21, 40), rgb(12, 13, 26));
    for (float sx : {34.0f, 420.0f})
        for (float sy : {90.0f, 330.0f}) screw(img, sx, sy, 4, sx < 100 ? 30 : 70, rgb(120, 126, 180));
    // titlemark takes the cap top, so placing it at 66 - tsize puts the baseline at y 66, above
    // the panel plate that starts at 80.
    const float tsize = titlesize(300);
    titlemark(img, 40, 66 - tsize, tsize, rgb(200, 206, 250), rgb(110, 118, 196), rgb(18, 20, 40), pal.accent);
    inscription(img, "a music disk", 40 + textwidth("Mirvo ][", titlestyle(tsize)) + tsize * 0.4f, 57, 9, pal.accent, 0.85f);

    // The lower left plate: a speaker grille, the sound button and a scope.
    plate(img, 24, 352, 430, 462, 14, rgb(64, 68, 124), rgb(40, 43, 82));
    grille(img, 36, 366, 108, 452, 9, rgb(8, 9, 18));
    scope(img, 204, 368, 418, 450, rgb(14, 16, 34), pal.accent);
    for (float sx : {34.0f, 420.0f})
        for (float sy : {362.0f, 452.0f}) screw(img, sx, sy, 4, 45, rgb(120, 126, 180));

    // The right column: help, the round selector, the monitor and the buttons.
    plate(img, 462, 80, 634, 462, 16, rgb(70, 75, 134), rgb(42, 45, 86));
    const Place& rl = l.roundlist;
    // Centre and half-extents of the round list place; the dial ticks ring it 9 pixels further
    // out.
    const float rcx = (edgeleft(rl) + edgeright(rl)) / 2, rcy = (edgetop(rl) + edgebottom(rl)) / 2;
    const float rrx = (edgeright(rl) - edgeleft(rl)) / 2, rry = (edgebottom(rl) - edgetop(rl)) / 2;
    roundwell(img, rcx, rcy, rrx, rry, 8, rgb(170, 178, 236), rgb(40, 43, 84), rgb(22, 24, 46));
    dialticks(img, rcx, rcy, rrx + 9, rry + 9, 24, pal.accent);
    const Place& mo = l.monitor;
    plate(img, edgeleft(mo) - 9, edgetop(mo) - 9, edgeright(mo) + 9, edgebottom(mo) + 9, 8, rgb(90, 96, 160), rgb(36, 39, 72));
    well(img, edgeleft(mo) - 2, edgetop(mo) - 2, edgeright(mo) + 2, edgebottom(mo) + 2, 3, rgb(8, 9, 20), rgb(4, 4, 10));
    for (const ButtonDef& b : l.buttons) buttonsocket(img, 0, b);

    addgrain(img, 2.5f, 101);
    return img;
}

Image skingreen(const SkinLayout& l)
{
    const Palette& pal = skinpalette(1);
    Image img(640, 480);
    brushedbackground(img, rgb(86, 150, 56), rgb(30, 62, 24), 6, 23);
    // Leafy cells: darker veins of a wider noise.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The noise is folded with fabs, so its zero crossings become thin lines; only where
            // it is below 0.1 is the pixel darkened, to at least 0.9 of its value, drawing veins
            // and leaving the rest unchanged.
            const float n = std::fabs(fbm(x / 40.0f, y / 40.0f, 31));
            img.at(x, y) = scale(img.at(x, y), 0.9f + 0.1f * smoothstep(0.0f, 0.1f, n));
        }

    // The text panel: pale paper in a green frame, joined to the right column
    // by a bridge under the help button.
    plate(img, 380, 26, 480, 66, 10, rgb(108, 172, 74), rgb(60, 110, 44));
    const Place& tv = l.textview;
    plate(img, edgeleft(tv) - 14, edgetop(tv) - 14, edgeright(tv) + 12, edgebottom(tv) + 14, 16, rgb(120, 186, 84), rgb(52, 98, 36));
    well(img, edgeleft(tv) - 3, edgetop(tv) - 3, edgeright(tv) + 1, edgebottom(tv) + 3, 5, rgb(236, 252, 214), rgb(220, 246, 186));
    for (float sx : {edgeleft(tv) - 7, edgeright(tv) + 5})
        for (float sy : {edgetop(tv) + 20, edgebottom(tv) - 20}) screw(img, sx, sy, 3.5f, 20, rgb(170, 210, 130));

    // The right column.
    plate(img, 458, 20, 628, 306, 16, rgb(108, 172, 74), rgb(44, 86, 32));
    const Place& rl = l.roundlist;
    const float rcx = (edgeleft(rl) + edgeright(rl)) / 2, rcy = (edgetop(rl) + edgebottom(rl)) / 2;
    const float rrx = (edgeright(rl) - edgeleft(rl)) / 2, rry = (edgebottom(rl) - edgetop(rl)) / 2;
    roundwell(img, rcx, rcy, rrx, rry, 7, rgb(220, 250, 180), rgb(30, 70, 24), rgb(226, 251, 190));
    const Place& mo = l.monitor;
    plate(img, edgeleft(mo) - 8, edgetop(mo) - 7, edgeright(mo) + 8, edgebottom(mo) + 7, 8, rgb(60, 110, 44), rgb(24, 48, 18));
    well(img, edgeleft(mo) - 2, edgetop(mo) - 2, edgeright(mo) + 2, edgebottom(mo) + 2, 3, rgb(40, 76, 30), rgb(30, 58, 22));
    for (const ButtonDef& b : l.buttons) buttonsocket(img, 1, b);

    // The title plate under the column.
    plate(img, 416, 318, 628, 458, 16, rgb(226, 251, 190), rgb(176, 226, 130));
    const float tsize = titlesize(180);
    // 522 is the middle of the title plate, 416 to 628, so subtracting half the measured width
    // centres the title on it.
    titlemark(img, 522 - textwidth("Mirvo ][", titlestyle(tsize)) / 2, 350, tsize, rgb(40, 130, 36), rgb(12, 70, 12), rgb(8, 40, 8), rgb(255, 255, 230));
    inscription(img, "a music disk", 476, 396, 9, pal.accent, 0.9f);
    scope(img, 432, 420, 612, 446, rgb(36, 69, 27), rgb(198, 249, 148));

    addgrain(img, 2.0f, 202);
    return img;
}

} // namespace

Image makeskin(const SkinLayout& layout, int index) { return index == 0 ? skinviolet(layout) : skingreen(layout); }

} // namespace mirvo
