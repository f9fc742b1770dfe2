#pragma once
#include <string>

#include "controls/control.h"

namespace mirvo {

class Archives;

// A still picture from "gfx.dat" drawn over the controls before it, leaving out
// its pure blue pixels. It repaints in every tick, so it stays on top of
// whatever changed under it.
class PictureLayer : public Control {
public:
    static constexpr Color transparentblue{0, 0, 255};

    // The picture gives the size; without it (missing or unreadable) the
    // layer is empty, with right < left, and draws nothing.
    PictureLayer(std::string name, Point topleft, const std::string& picturename, Archives& archives);

    void update(float time) override;
    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void paint(Frame& frame) override;

    Bitmap layerimage;
};

} // namespace mirvo
