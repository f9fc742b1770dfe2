#pragma once
// Building blocks shared by the skins, buttons and the cover: plates, wells,
// screws and surface grain.
#include <cstdint>

#include "image.h"
#include "layout.h"

namespace mirvo {

// A vertical two-colour gradient over the whole picture with brushed streaks.
void brushedbackground(Image& img, Rgb top, Rgb bottom, float streaks, uint32_t seed);

// A raised plate with a soft drop shadow and a lit rim.
void plate(Image& img, float x0, float y0, float x1, float y1, float r, Rgb top, Rgb bottom);

// A sunken well with a shaded rim, filled with a vertical gradient.
void well(Image& img, float x0, float y0, float x1, float y1, float r, Rgb top, Rgb bottom);

// A round or elliptic sunken well inside a raised ring `ring` pixels wide.
void roundwell(Image& img, float cx, float cy, float rx, float ry, float ring, Rgb ringtop, Rgb ringbottom, Rgb inside);

// A countersunk screw head with a slot at angle degrees.
void screw(Image& img, float cx, float cy, float r, float angle, Rgb metal);

// Adds per-pixel grain of +-amount to every pixel.
void addgrain(Image& img, float amount, uint32_t seed);

// The rectangle of a place as a pixel-edge box (right and bottom exclusive).
inline float edgeleft(const Place& p) { return float(p.left); }
inline float edgeright(const Place& p) { return float(p.right + 1); }
inline float edgetop(const Place& p) { return float(p.top); }
inline float edgebottom(const Place& p) { return float(p.bottom + 1); }

} // namespace mirvo
