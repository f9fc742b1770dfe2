#pragma once
#include "base/bitmap.h"

namespace mirvo {

// The window's own drawing surface. Copies between lock and unlock reach the
// screen at unlock; a copy outside the surface is clipped.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual void lock() = 0;
    // Copies the area src (right and bottom exclusive) of the bitmap, 24 or 32
    // bits a pixel, to the surface with its top-left corner at (x, y).
    virtual void copy(const Bitmap& bitmap, Area src, int x, int y) = 0;
    virtual void unlock() = 0;
};

} // namespace mirvo
