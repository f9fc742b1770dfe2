#include "headless.h"

#include <algorithm>

#include "frames/painter.h"

namespace mirvo {

void HeadlessWindow::copy(const Bitmap& bitmap, Area src, int x, int y)
{
    // Clip to the bitmap, then to the client area, as a real window would. An
    // area starting left of or above the bitmap loses its first columns or
    // rows, and so does its place in the window.
    if (src.left < 0) {
        x -= src.left;
        src.left = 0;
    }
    if (src.top < 0) {
        y -= src.top;
        src.top = 0;
    }
    src.right = std::min(src.right, bitmap.width);
    src.bottom = std::min(src.bottom, bitmap.height);
    Area dest{x, y, x + src.right - src.left, y + src.bottom - src.top};
    dest.left = std::max(dest.left, 0);
    dest.top = std::max(dest.top, 0);
    dest.right = std::min(dest.right, clientwidth);
    dest.bottom = std::min(dest.bottom, clientheight);
    if (dest.left >= dest.right || dest.top >= dest.bottom) return;
    copies.push_back(dest);
    for (int row = dest.top; row < dest.bottom; ++row) {
        const uint8_t* s = bitmap.at(src.left + dest.left - x, src.top + row - y);
        uint8_t* d = screen.at(dest.left, row);
        for (int i = dest.left; i < dest.right; ++i, s += bitmap.bytesperpixel, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

bool HeadlessDisplay::enummode(int32_t i, DisplayMode& mode)
{
    if (i < 0 || size_t(i) >= modes.size()) return false;
    mode = modes[size_t(i)];
    return true;
}

DisplayChange HeadlessDisplay::changemode(const DisplayMode& mode)
{
    if (mode.width != 640 || mode.height != 480) return DisplayChange::badmode;
    fullscreen = true;
    window.scale = 1;
    return DisplayChange::changed;
}

void HeadlessDisplay::placewindow(Point topleft, int32_t width, int32_t height)
{
    window.topleft = topleft;
    window.clientwidth = std::min(width, window.screen.width);
    window.clientheight = std::min(height, window.screen.height);
}

} // namespace mirvo
