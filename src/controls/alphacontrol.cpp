#include "controls/alphacontrol.h"

#include "frames/rounding.h"

namespace mirvo {

AlphaControl::AlphaControl(std::string name, Rect rect) : Control(std::move(name), rect) {}

void AlphaControl::update(float time)
{
    Control::update(time);
    if (lasttime < 0) {
        // The first update only starts the clock.
        lasttime = time;
        return;
    }
    // 318 levels a second up (floor to full in half a second), a third of
    // that down; the products are rounded in extended precision.
    const long double dt = (long double)time - lasttime;
    if (hover || pressed) {
        if (alpha < alphafull) {
            alpha += roundeven(dt * 2 * 159);
            if (alpha > alphafull) alpha = alphafull;
            redraw = true;
        }
    } else if (alpha > alphafloor) {
        alpha -= roundeven(dt * (2.0L / 3) * 159);
        if (alpha < alphafloor) alpha = alphafloor;
        redraw = true;
    }
    lasttime = time;
}

} // namespace mirvo
