/*
 * Asks the X server directly for the pointer through SDL's native X11 handles, giving its desktop
 * and window-relative positions.
 */
#include "platform/x11pointer.h"

#include <SDL_syswm.h>

namespace mirvo {

bool x11pointerposition(SDL_Window* window, Point& desktop, Point& inwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Fails on any other window system, leaving both outputs unchanged.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowx = 0, windowy = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &x, &y, &windowx, &windowy,
                       &buttons))
        return false;
    desktop = {x, y};
    inwindow = {windowx, windowy};
    return true;
}

} // namespace mirvo
