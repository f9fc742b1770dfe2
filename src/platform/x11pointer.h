#pragma once
#include <SDL.h>

#include "base/geometry.h"

namespace mirvo {

// Where the pointer is, asked of the X server itself: on the desktop, and
// relative to the window's top-left corner. SDL's answer under X11 is
// refreshed only by raw input events, which synthetic input (XTest, remote
// desktops) does not send. False when the window is not an X11 window.
bool x11pointerposition(SDL_Window* window, Point& desktop, Point& inwindow);

} // namespace mirvo
