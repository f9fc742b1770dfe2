#pragma once
#include <SDL.h>

// Where the pointer is on the desktop, asked of the X server itself: SDL's
// answer under X11 is refreshed only by raw input events, which synthetic
// input (XTest, remote desktops) does not send. False when the window is not
// an X11 window.
bool x11pointerposition(SDL_Window* window, int& x, int& y);
