#include "mirvo2controls/m2alphacontrol.h"

#include "mirvo2gfx/rounding.h"

tm2alphacontrol::tm2alphacontrol(std::string name, Rect rect) : tm2control(std::move(name), rect) {}

void tm2alphacontrol::update(float time)
{
    tm2control::update(time);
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
