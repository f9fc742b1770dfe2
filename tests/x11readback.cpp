/*
 * Reads back what an SDL window currently shows on the X11 server, as one 24-bit value per pixel,
 * row by row. Tests use it to check the screen against what they drew.
 */
#include "x11readback.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace mirvo {

std::vector<uint32_t> x11windowpixels(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A window on any other video subsystem, or a failed query, gives an empty vector rather than
    // an error.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    XImage* shown = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!shown) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(uint32_t(XGetPixel(shown, x, y) & 0xFFFFFF));
    XDestroyImage(shown);
    return pixels;
}

} // namespace mirvo
