#include "buttons.h"

#include <algorithm>

#include "palette.h"
#include "strokefont.h"
#include "symbols.h"

namespace mirvo {

namespace {

// The body of every button: a rounded box two pixels inside its picture, so the
// picture's corners are plain skin and blend in at any glow level.
struct Body {
    float x0, y0, x1, y1, r;
    float distance(float x, float y) const { return sdroundbox(x, y, x0, y0, x1, y1, r); }
};

Body bodyof(const ButtonDef& def)
{
    const float w = float(def.width), h = float(def.height);
    const float r = std::min(w, h) * (def.symbol == "face" ? 0.5f : 0.3f);
    // The help button of the second skin shares its first column with the text
    // view, which repaints that column; the body keeps clear of it.
    const float left = def.prefix == "b2help" ? 4.0f : 2.0f;
    return {left, 2, w - 2, h - 2, r};
}

} // namespace

void buttonsocket(Image& skin, int skinindex, const ButtonDef& def)
{
    const Palette& pal = skinpalette(skinindex);
    const Body b = bodyof(def);
    const float ox = float(def.left), oy = float(def.top);
    auto sd = [&](float x, float y) { return b.distance(x - ox, y - oy) - 1.5f; };
    const Box box{def.left - 6, def.top - 6, def.left + def.width + 6, def.top + def.height + 6};
    fillshape(skin, box, sd, pal.socket, 0.85f);
    bevel(skin, box, [&](float x, float y) { return sd(x, y) - 2; }, 2.5f, -0.6f);
}

Image makebutton(const Image& skin, int skinindex, const ButtonDef& def, bool pressed)
{
    const Palette& pal = skinpalette(skinindex);
    Image img = skin.crop(def.left, def.top, def.width, def.height);
    const Body b = bodyof(def);
    const Box all{0, 0, def.width, def.height};
    auto sd = [&](float x, float y) { return b.distance(x, y); };
    const float bh = b.y1 - b.y0;

    if (!pressed) softshape(img, all, [&](float x, float y) { return b.distance(x - 1, y - 1.5f); }, Rgb{0, 0, 0}, 2.5f, 0.6f);
    const Rgb top = pressed ? pal.pressedtop : pal.buttontop, bottom = pressed ? pal.pressedbottom : pal.buttonbottom;
    fillshape(img, all, sd, [&](float, float y) { return mix(top, bottom, clamp01((y - b.y0) / bh)); });
    if (!pressed) {
        // A glassy highlight over the upper half.
        fillshape(img, all, [&](float x, float y) { return std::max(sd(x, y) + 2, y - (b.y0 + bh * 0.45f)); }, Rgb{255, 255, 255}, 0.16f);
    } else {
        // Lit from inside: the accent colour glows in the middle of the pressed body.
        fillshape(img, all, sd, [&](float x, float y) {
            const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
            const float d = std::hypot((x - cx) / (b.x1 - b.x0), (y - cy) / bh);
            return mix(pal.accent, top, clamp01(d * 1.6f));
        }, 0.8f);
    }
    bevel(img, all, sd, pressed ? 2.0f : 2.5f, pressed ? -0.7f : 0.6f);

    // Content: the symbol, and the word under it or beside it on wide buttons.
    const float shift = pressed ? 1.0f : 0.0f;
    const float w = b.x1 - b.x0;
    const bool wide = w > bh * 1.5f;
    const bool hasword = !def.word.empty();
    TextStyle style;
    style.size = wide ? std::clamp(bh * 0.36f, 6.0f, 11.0f) : std::clamp(bh * 0.22f, 6.0f, 9.0f);
    style.weight = style.size * 0.24f;
    style.spacing = 0.4f;
    const float widesymbol = bh * 0.72f;
    while (hasword && style.size > 5 && textwidth(def.word, style) > (wide ? w * 0.84f - widesymbol * 0.75f - 3 : w - 5)) {
        style.size -= 0.25f;
        style.weight = style.size * 0.24f;
    }
    const float wordw = hasword ? textwidth(def.word, style) : 0;
    float sx, sy, ssize, wx = 0, wy = 0;
    if (wide && hasword) {
        ssize = widesymbol;
        const float total = ssize * 0.75f + 3 + wordw;
        sx = (b.x0 + b.x1) / 2 - total / 2 + ssize * 0.375f;
        sy = (b.y0 + b.y1) / 2;
        wx = sx + ssize * 0.375f + 3;
        wy = sy - style.size / 2;
    } else if (hasword) {
        ssize = std::min(w * 0.8f, bh - style.size - 6);
        sx = (b.x0 + b.x1) / 2;
        sy = b.y0 + 2 + ssize / 2;
        wx = sx - wordw / 2;
        wy = b.y1 - style.size - 4;
    } else {
        ssize = std::min(w, bh) * 0.8f;
        sx = (b.x0 + b.x1) / 2;
        sy = (b.y0 + b.y1) / 2;
    }
    sx += shift;
    sy += shift;
    wx += shift;
    wy += shift;
    auto sym = [&](float x, float y) { return symboldistance(def.symbol, x, y, sx, sy, ssize); };
    const Rgb ink = pressed ? Rgb{255, 255, 255} : pal.ink;
    fillshape(img, all, [&](float x, float y) { return sym(x, y) - 1.2f; }, pal.inkoutline, 0.8f);
    fillshape(img, all, sym, ink);
    if (hasword) {
        const TextField f = layouttext(def.word, wx, wy, style, 3);
        painttext(img, f, style.weight / 2 + 1.1f, pal.inkoutline, 0.8f);
        painttext(img, f, style.weight / 2, ink);
    }
    // Nothing may spill past the body onto the plain-skin margin.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float outside = 1 - coverage(sd(x + 0.5f, y + 0.5f) - 2.5f);
            if (outside > 0) img.at(x, y) = mix(img.at(x, y), skin.at(def.left + x, def.top + y), outside);
        }
    return img;
}

} // namespace mirvo
