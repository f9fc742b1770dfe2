/*
 * Loads the named picture from the archives, sizes the control to it and sets pure blue as
 * see-through; it then repaints the picture over the frame every tick and ignores presses while
 * empty.
 */
#include "controls/layer.h"

#include "frames/painter.h"
#include "frames/picture.h"

namespace mirvo {

PictureLayer::PictureLayer(std::string name, Point topleft, const std::string& picturename, Archives& archives)
    : Control(std::move(name), {})
{
    if (auto picture = findbmp(archives, picturename)) layerimage = std::move(*picture);
    rect = inclusive({topleft.x, topleft.y, topleft.x + layerimage.width, topleft.y + layerimage.height});
    layerimage.transparent = true;
    layerimage.transparentcolor = transparentblue;
}

void PictureLayer::update(float time)
{
    Control::update(time);
    // Set every tick, so the picture is drawn again over whatever changed beneath it.
    redraw = true;
}

bool PictureLayer::mousedown(int32_t x, int32_t y, MouseButton button)
{
    // An empty layer covers nothing (ptinrect would read its reversed corners
    // as a 2 x 2 area).
    if (layerimage.empty()) return false;
    return Control::mousedown(x, y, button);
}

void PictureLayer::paint(Frame& frame)
{
    Control::paint(frame);
    drawbitmap(frame.target, rect.left, rect.top, layerimage);
}

} // namespace mirvo
