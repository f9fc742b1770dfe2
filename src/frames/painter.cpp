#include "frames/painter.h"

#include <algorithm>
#include <cstring>

namespace mirvo {

namespace {

// Clips the area r of a w x h surface; false when nothing is left.
bool clip(Area& r, int w, int h)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    return r.left < r.right && r.top < r.bottom;
}

void putpixel(uint8_t* d, int dbpp, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    if (dbpp == 4) d[3] = 0;
}

} // namespace

void drawbitmap(Bitmap& dst, int x, int y, const Bitmap& src)
{
    Area r{x, y, x + src.width, y + src.height};
    if (!clip(r, dst.width, dst.height)) return;
    const int n = r.right - r.left;
    const bool same = dst.bytesperpixel == src.bytesperpixel;
    const Color key = src.transparentcolor;
    for (int row = r.top; row < r.bottom; ++row) {
        uint8_t* d = dst.at(r.left, row);
        const uint8_t* s = src.at(r.left - x, row - y);
        if (same && !src.transparent) {
            std::memcpy(d, s, size_t(n) * src.bytesperpixel);
            continue;
        }
        for (int i = 0; i < n; ++i, d += dst.bytesperpixel, s += src.bytesperpixel) {
            if (src.transparent && s[0] == key.b && s[1] == key.g && s[2] == key.r) continue;
            putpixel(d, dst.bytesperpixel, s);
        }
    }
}

void copyrect(Bitmap& dst, const Bitmap& src, Area r)
{
    if (!clip(r, std::min(dst.width, src.width), std::min(dst.height, src.height))) return;
    const int n = r.right - r.left;
    for (int row = r.top; row < r.bottom; ++row) {
        uint8_t* d = dst.at(r.left, row);
        const uint8_t* s = src.at(r.left, row);
        if (dst.bytesperpixel == src.bytesperpixel) {
            std::memcpy(d, s, size_t(n) * src.bytesperpixel);
            continue;
        }
        for (int i = 0; i < n; ++i, d += dst.bytesperpixel, s += src.bytesperpixel) putpixel(d, dst.bytesperpixel, s);
    }
}

namespace {

// One row of n pixels of Bpp bytes; the fixed size makes each copy one store.
template <int Bpp> void fillrow(uint8_t* d, int n, const uint8_t* px)
{
    for (int i = 0; i < n; ++i, d += Bpp) std::memcpy(d, px, Bpp);
}

} // namespace

// The first row is filled pixel by pixel and the others copied from it: a
// clear of the whole 256 KB end cover every closing tick is then a few block
// copies, not 65,536 single-pixel ones.
void fillrect(Bitmap& dst, Area r, Color c)
{
    if (!clip(r, dst.width, dst.height)) return;
    const uint8_t px[4] = {c.b, c.g, c.r, 0};
    const int n = r.right - r.left;
    const size_t rowbytes = size_t(n) * size_t(dst.bytesperpixel);
    const bool onebyte = c.b == c.g && c.g == c.r && (dst.bytesperpixel == 3 || c.r == 0);
    uint8_t* first = dst.at(r.left, r.top);
    if (onebyte && n == dst.width) {
        std::memset(first, c.r, rowbytes * size_t(r.bottom - r.top)); // whole rows lie end to end
        return;
    }
    if (onebyte) std::memset(first, c.r, rowbytes);
    else if (dst.bytesperpixel == 4) fillrow<4>(first, n, px);
    else fillrow<3>(first, n, px);
    for (int row = r.top + 1; row < r.bottom; ++row) std::memcpy(dst.at(r.left, row), first, rowbytes);
}

} // namespace mirvo
