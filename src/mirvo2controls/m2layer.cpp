/*
 * A control that shows one picture from the archives at a fixed top-left corner, sized to that
 * picture, with the transparent blue left unpainted.
 */
#include "mirvo2controls/m2layer.h"

#include "mirvo2gfx/painter.h"
#include "mirvo2gfx/picture.h"

tm2layer::tm2layer(std::string name, Point topleft, const std::string& picturename, tarchives& archives)
    : tm2control(std::move(name), {})
{
    if (auto picture = findbmp(archives, picturename)) layerimage = std::move(*picture);
    // When no picture is found, layerimage stays empty and the rectangle has no extent beyond
    // topleft.
    rect = inclusive({topleft.x, topleft.y, topleft.x + layerimage.width, topleft.y + layerimage.height});
    layerimage.transparent = true;
    layerimage.transparentcolor = transparentblue;
}

void tm2layer::update(float time)
{
    tm2control::update(time);
    // Set after the base update, so every update leaves the layer marked for repainting.
    redraw = true;
}

bool tm2layer::mousedown(int32_t x, int32_t y, uint8_t button)
{
    // An empty layer covers nothing (ptinrect would read its reversed corners
    // as a 2 x 2 area).
    if (layerimage.empty()) return false;
    return tm2control::mousedown(x, y, button);
}

void tm2layer::paint(tframe& frame)
{
    tm2control::paint(frame);
    drawbitmap(frame.target, rect.left, rect.top, layerimage);
}
