#include "skins.h"

#include "parts.h"

namespace mirvo {

namespace {

// A clamp bar with bolts, holding the monitor at its side.
struct Clamp {
    int width, height;       // picture size
    float x0, y0, x1, y1, r; // the bar inside the picture
};

Clamp clampof(const LayerDef& def)
{
    if (def.picture == "b2layer1a") return {18, 104, 2, 2, 15, 102, 6};
    return {22, 92, 5, 2, 19, 90, 6};
}

} // namespace

Image makelayer(const Image& skin, const SkinLayout& layout, const LayerDef& def)
{
    const Clamp c = clampof(def);
    Image bar = skin.crop(def.left, def.top, c.width, c.height);
    Image cov(c.width, c.height); // coverage of the bar, in .r
    auto sd = [&](float x, float y) { return sdroundbox(x, y, c.x0, c.y0, c.x1, c.y1, c.r); };
    const Box all{0, 0, c.width, c.height};
    fillshape(bar, all, sd, [&](float x, float y) {
        // Brushed brass-green metal, lit from the left.
        const float t = (x - c.x0) / (c.x1 - c.x0);
        const Rgb base = mix(Rgb{214, 236, 150}, Rgb{70, 110, 40}, t);
        return add(base, std::sin(y * 0.9f) * 4);
    });
    fillshape(cov, all, sd, Rgb{1, 1, 1});
    bevel(bar, all, sd, 2, 0.6f);
    const float cx = (c.x0 + c.x1) / 2;
    for (float fy : {0.14f, 0.5f, 0.86f}) {
        const float cy = c.y0 + (c.y1 - c.y0) * fy;
        screw(bar, cx, cy, 3.6f, 45, Rgb{190, 214, 140});
    }
    // Transparent where the bar is absent; hard-edged over the monitor.
    const Place& mo = layout.monitor;
    Image out(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int fx = def.left + x, fy = def.top + y;
            const bool overmonitor = fx >= mo.left && fx <= mo.right && fy >= mo.top && fy <= mo.bottom;
            const float a = cov.at(x, y).r;
            const bool keep = overmonitor ? a >= 0.5f : a > 0.02f;
            Rgb p = keep ? bar.at(x, y) : Rgb{0, 0, 255};
            // Never let a kept pixel come out as the transparent colour.
            if (keep && tobyte(p.r) == 0 && tobyte(p.g) == 0 && tobyte(p.b) == 255) p.b = 254;
            out.at(x, y) = p;
        }
    return out;
}

} // namespace mirvo
