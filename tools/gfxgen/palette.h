#pragma once
// The colour families of the two skins: the controls' own colours and the
// shades the pictures around them are built from.
#include "image.h"

namespace mirvo {

struct Palette {
    Rgb accent;      // text and glow colour of the skin's controls
    Rgb buttontop, buttonbottom; // button body gradient
    Rgb pressedtop, pressedbottom;
    Rgb ink;         // symbol and word colour on a button
    Rgb inkoutline;
    Rgb socket;      // the pit a button sits in
};

inline Rgb rgb(float r, float g, float b) { return {r, g, b}; }

inline const Palette& skinpalette(int skin)
{
    static const Palette violet{
        rgb(154, 163, 229), rgb(122, 130, 206), rgb(52, 56, 104), rgb(40, 43, 82), rgb(88, 94, 160),
        rgb(236, 238, 255), rgb(24, 26, 48), rgb(18, 19, 36)};
    static const Palette green{
        rgb(11, 108, 12), rgb(150, 222, 100), rgb(40, 104, 30), rgb(30, 80, 22), rgb(110, 190, 70),
        rgb(246, 255, 232), rgb(20, 52, 14), rgb(24, 48, 18)};
    return skin == 0 ? violet : green;
}

} // namespace mirvo
