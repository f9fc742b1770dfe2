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

// How far left of its pen a glyph may reach, or right past its next pen:
// the strip's small font stays far within it.
constexpr int64_t glyphreach = 64;

ScrollerStops scrollerstops(std::string_view line, const Font& font, TextRenderer& text)
{
    ScrollerStops stops;
    int64_t pen = 0;
    for (size_t at = 0; at < line.size(); at += ScrollerStops::scrollerstride) {
        stops.pens.push_back(pen);
        pen += text.textwidth(font, line.substr(at, ScrollerStops::scrollerstride));
    }
    return stops;
}

// The line drawn from x, starting at the last stop that lies far enough left
// of the clip that nothing before it can reach in: the same pixels as the
// whole line drawn from x.
void drawscrolled(Bitmap& strip, const Font& font, int64_t x, int y, std::string_view line, const ScrollerStops& stops,
                  Rect clip, TextRenderer& text)
{
    const auto after = std::upper_bound(stops.pens.begin(), stops.pens.end(), clip.left - glyphreach - x);
    const size_t stop = after == stops.pens.begin() ? 0 : size_t(after - stops.pens.begin()) - 1;
    const int64_t pen = stop < stops.pens.size() ? stops.pens[stop] : 0;
    text.drawtext(strip, font, int(x + pen), y, line.substr(std::min(line.size(), stop * ScrollerStops::scrollerstride)),
                  clip);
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
    greetsstops = scrollerstops(texts.greets, font, text);
    creditsstops = scrollerstops(texts.credits, font, text);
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
    drawscrolled(strip, font, greetsx, 16, texts.greets, greetsstops, inclusive(greetsband), text);
    font.color = {level, 0, 0};
    const int64_t creditsx = wrap(s, creditswidth + 240) - creditswidth + 228;
    drawscrolled(strip, font, creditsx, 2, texts.credits, creditsstops, inclusive(creditsband), text);

    fillrect(strip, bandoverlap, black);
}

void ClosingSequence::end()
{
    endcover.reset();
    endcoverbitmap = Bitmap();
    scrollerbitmap = Bitmap();
}

} // namespace mirvo
