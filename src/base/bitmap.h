#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "base/types.h"

namespace mirvo {

// A bitmap of 3 or 4 bytes a pixel with rows addressed directly. Rows are
// packed: a 640-pixel 24-bit row is exactly 1920 bytes. A new bitmap is black.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytesperpixel = 3;
    std::vector<uint8_t> pixels;
    // Drawing this bitmap onto another leaves out pixels of this colour.
    bool transparent = false;
    Color transparentcolor;

    Bitmap() = default;
    Bitmap(int w, int h, int bpp = 3) : width(w), height(h), bytesperpixel(bpp), pixels(size_t(w) * h * bpp) {}

    int pitch() const { return width * bytesperpixel; }
    bool empty() const { return width <= 0 || height <= 0; }
    Area bounds() const { return {0, 0, width, height}; }
    uint8_t* row(int y) { return pixels.data() + size_t(y) * pitch(); }
    const uint8_t* row(int y) const { return pixels.data() + size_t(y) * pitch(); }
    uint8_t* at(int x, int y) { return row(y) + size_t(x) * bytesperpixel; }
    const uint8_t* at(int x, int y) const { return row(y) + size_t(x) * bytesperpixel; }
    Color pixel(int x, int y) const { const uint8_t* p = at(x, y); return {p[2], p[1], p[0]}; }
};

} // namespace mirvo
