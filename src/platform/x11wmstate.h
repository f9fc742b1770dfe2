#pragma once
#include <SDL.h>

#include <optional>

namespace mirvo {

// What the window manager's own full-screen request (a key binding of its, or
// a _NET_WM_STATE message another program sent) did to the window: true when
// the window is full screen now, false when not, nothing when the event is no
// change of the window's state. SDL does not report it; it takes the window
// system's events through SDL_SYSWMEVENT, which this enables.
void watchx11wmstate();
std::optional<bool> x11fullscreenstate(const SDL_Event& e, SDL_Window* window);
// Waits a little for the window manager to carry out the disk's own switch,
// so that a state read after it is the one the disk asked for, not one from
// before it. Returns at once where the window is no X11 window.
void x11awaitfullscreen(SDL_Window* window, bool on);

} // namespace mirvo
