#include "controls/slider.h"

#include <algorithm>

#include "frames/painter.h"
#include "frames/rounding.h"

namespace mirvo {

Slider::Slider(std::string name, Rect rect, int32_t minimum, int32_t maximum, int32_t position)
    : Control(std::move(name), rect), minvalue(minimum), maxvalue(maximum), position(position)
{
}

int32_t Slider::valueat(int32_t x) const
{
    // A slider one column wide has no scale: the value stays.
    if (rect.right == rect.left) return position;
    return roundeven((long double)(x - rect.left) / (rect.right - rect.left) * ((long double)maxvalue - minvalue) +
                     minvalue);
}

void Slider::setposition(int32_t value)
{
    if (value == position) return;
    position = value;
    redraw = true;
    onchange(changeowner, this);
}

bool Slider::mousedown(int32_t x, int32_t y, MouseButton button)
{
    const bool hit = Control::mousedown(x, y, button);
    if (hit) setposition(valueat(x));
    return hit;
}

void Slider::mousemove(int32_t x, int32_t y)
{
    Control::mousemove(x, y);
    // Only the column counts; at or past an edge the value stays where it was.
    if (pressed && rect.left < x && x < rect.right) setposition(valueat(x));
}

void Slider::paint(Frame& frame)
{
    Control::paint(frame);
    Bitmap& target = frame.target;
    const Rect& r = rect;
    // Outline and black inside over columns left .. right - 1 and rows
    // top .. bottom - 1.
    fillrect(target, {r.left, r.top, r.right, r.bottom}, framecolor);
    fillrect(target, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Color{});

    // A value outside the range is drawn at the nearer end: the bar never
    // leaves the control.
    float f = float(position - minvalue) / float(maxvalue - minvalue);
    f = std::clamp(f, 0.0f, 1.0f);
    Color base;
    if (f <= 0.5f) {
        const int32_t g = roundeven((long double)f * 510);
        base = {0, uint8_t(g), uint8_t(255 - g)};
    } else if (f <= 0.75f) {
        base = {uint8_t(roundeven(((long double)f - 0.5L) * 1020)), 255, 0};
    } else {
        base = {255, uint8_t(255 - roundeven(((long double)f - 0.75L) * 1020)), 0};
    }

    // Lit from above: each row 40 levels darker than the one over it.
    const int32_t end = roundeven((long double)(r.right - r.left - 1) * f + r.left + 1);
    for (int32_t k = 0; r.top + 1 + k <= r.bottom - 2; ++k) {
        const int32_t shade = 200 - 40 * k;
        auto lit = [shade](uint8_t c) { return uint8_t(std::clamp(c + shade, 0, 255)); };
        fillrect(target, {r.left + 1, r.top + 1 + k, end, r.top + 2 + k}, {lit(base.r), lit(base.g), lit(base.b)});
    }
}

} // namespace mirvo
