#include "frames/closing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "frames/painter.h"
#include "vector/ascmesh.h"
#include "vector/mesh.h"

namespace mirvo {

namespace {

constexpr Color black{};

// Areas of the strip.
constexpr Area greetsband{0, 14, 238, 32};
constexpr Area creditsband{228, 0, 464, 20};
constexpr Area bandoverlap{228, 14, 238, 20};
// What lies around the labels; the rest of the strip is the bands.
constexpr Area greetslabelarea{0, 0, 228, 14};
constexpr Area creditslabelarea{238, 20, 464, 32};

// Scroll offset in pixels, 1.5 a time unit, halves to even; a time that is
// not a number counts as the start.
int64_t scrolloffset(float t) { return std::isnan(t) ? 0 : int64_t(std::nearbyint(std::clamp(1.5 * t, -1e15, 1e15))); }

int64_t wrap(int64_t s, int64_t period)
{
    period = std::max<int64_t>(period, 1);
    return ((s % period) + period) % period;
}

// The strip's font: Arial bold at 8 points.
Font closingfont()
{
    Font f;
    f.name = "Arial";
    f.size = 8;
    f.bold = true;
    return f;
}

} // namespace

void ClosingSequence::start(std::span<const uint8_t> mesh, ClosingTexts lines, TextRenderer& text)
{
    texts = std::move(lines);
    endcoverbitmap = Bitmap(256, 256, 4);
    endcover = std::make_unique<SceneGroup>();
    loadasc(std::string_view(reinterpret_cast<const char*>(mesh.data()), mesh.size()), *endcover);
    scrollerbitmap = Bitmap(464, 32, 4);
    const Font font = closingfont();
    greetswidth = text.textwidth(font, texts.greets) + 30;
    creditswidth = text.textwidth(font, texts.credits) + 30;
}

void ClosingSequence::draw(uint8_t level, float t, TextRenderer& text)
{
    if (!endcover || endcoverbitmap.empty() || scrollerbitmap.empty()) return;

    // The cover: three shapes turning about their own origins, placed at the
    // same point a little above and left of the bitmap's centre.
    fillrect(endcoverbitmap, endcoverbitmap.bounds(), black);
    const float angles[3] = {float(0.3 * t), float(30 * std::sin(std::numbers::pi * t / 64)), -t};
    for (int32_t i = 0; i < 3 && i < endcover->count(); ++i) {
        Transform& tr = endcover->get(i)->transform;
        tr.angle = angles[i];
        tr.posx = float(256 * 0.49);
        tr.posy = float(256 * 0.44);
        tr.scalex = tr.scaley = 0.7f;
        if (auto* shape = dynamic_cast<MeshElement*>(endcover->get(i))) shape->red = shape->green = shape->blue = level;
    }
    endcover->update(0);
    endcover->paint(endcoverbitmap);

    // The strip. The text layer blends glyph edges over what lies below, so
    // the labels' surroundings are cleared before they are drawn again:
    // otherwise their edges would thicken frame by frame.
    Bitmap& strip = scrollerbitmap;
    const Rect whole = inclusive(strip.bounds());
    const Color grey{level, level, level};
    Font font = closingfont();
    fillrect(strip, greetslabelarea, black);
    fillrect(strip, creditslabelarea, black);
    font.color = grey;
    text.drawtext(strip, font, 0, 0, "greets", whole);
    text.drawtext(strip, font, 425, 19, "credits", whole);

    const uint8_t half = level / 2;
    fillrect(strip, greetsband, {half, half, half});
    fillrect(strip, creditsband, grey);

    const int64_t s = scrolloffset(t);
    const int64_t greetsx = 240 - wrap(s, greetswidth + 240);
    text.drawtext(strip, font, int(greetsx), 16, texts.greets, inclusive(greetsband));
    font.color = {level, 0, 0};
    const int64_t creditsx = wrap(s, creditswidth + 240) - creditswidth + 228;
    text.drawtext(strip, font, int(creditsx), 2, texts.credits, inclusive(creditsband));

    fillrect(strip, bandoverlap, black);
}

void ClosingSequence::end()
{
    endcover.reset();
    endcoverbitmap = Bitmap();
    scrollerbitmap = Bitmap();
}

} // namespace mirvo
