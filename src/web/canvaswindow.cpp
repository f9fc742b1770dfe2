#include "web/canvaswindow.h"

#include <algorithm>

namespace mirvo {

namespace {

constexpr int rgbabytes = 4;
constexpr uint8_t opaque = 255;
// Far enough left and above the frame that no control, lens or arrow reaches
// it.
constexpr Point nowhere{-framewidth, -frameheight};

} // namespace

CanvasWindow::CanvasWindow() : rgba(size_t(framewidth) * frameheight * rgbabytes, 0)
{
    for (size_t i = rgbabytes - 1; i < rgba.size(); i += rgbabytes) rgba[i] = opaque;
}

Point CanvasWindow::pointerposition()
{
    const Point p = framepointer();
    return {topleft.x + p.x, topleft.y + p.y};
}

Point CanvasWindow::framepointer() { return over ? pointer : nowhere; }

void CanvasWindow::pointerover(Point p)
{
    pointer = p;
    over = true;
}

void CanvasWindow::copy(const Bitmap& bitmap, Area src, int x, int y)
{
    // Clipped to the bitmap, then to the client area, as a desktop window
    // clips: an area starting left of or above the bitmap loses its first
    // columns or rows, and so does its place in the window.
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
    dest.right = std::min(dest.right, int(framewidth));
    dest.bottom = std::min(dest.bottom, int(frameheight));
    if (dest.left >= dest.right || dest.top >= dest.bottom) return;
    for (int row = dest.top; row < dest.bottom; ++row) {
        const uint8_t* s = bitmap.at(src.left + dest.left - x, src.top + row - y);
        uint8_t* d = &rgba[(size_t(row) * framewidth + size_t(dest.left)) * rgbabytes];
        for (int i = dest.left; i < dest.right; ++i, s += bitmap.bytesperpixel, d += rgbabytes) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    if (changed.left >= changed.right) {
        changed = dest;
    } else {
        changed = {std::min(changed.left, dest.left), std::min(changed.top, dest.top),
                   std::max(changed.right, dest.right), std::max(changed.bottom, dest.bottom)};
    }
}

Area CanvasWindow::takechanged()
{
    const Area taken = changed;
    changed = {0, 0, 0, 0};
    return taken;
}

} // namespace mirvo
