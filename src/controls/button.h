#pragma once
#include <optional>
#include <string>

#include "controls/alphacontrol.h"

namespace mirvo {

class Archives;

// A push button of two pictures from "gfx.dat", blended over the skin with the
// glow level. The up picture gives the button its size.
//
// A missing picture is simply not drawn: the button then takes its size from
// the picture it has (none at all leaves it empty, and nothing can hit it).
// Pictures of different sizes are each read only inside their own bounds.
class Button : public AlphaControl {
public:
    Button(std::string name, Point position, const std::string& downname, const std::string& upname,
              Archives& archives);

    // Replaces both pictures by decoding the named JPEG entries of "gfx.dat" and
    // resizes the button. Leaves redraw alone: the caller repaints.
    void setimages(const std::string& downname, const std::string& upname);
    // The same with pictures already decoded.
    void setpictures(std::optional<Bitmap> down, std::optional<Bitmap> up);

    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void mouseup(int32_t x, int32_t y, MouseButton button) override;
    void paint(Frame& frame) override;

    std::optional<Bitmap> downimage;
    std::optional<Bitmap> upimage;

private:
    Archives& archives;
};

} // namespace mirvo
