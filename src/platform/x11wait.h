#pragma once
#include <SDL.h>

#include <cstdint>

// The wait between ticks, on the window's own X connection. SDL's wait for
// an event pumps twice and reads the connection half a dozen times on every
// wake-up, and the main loop pumps again before and after each tick: on an
// idle main screen those reads cost several times the tick's own work. Here a
// look for input is one read of the connection, SDL pumps only when input has
// come or once a tick interval for its own upkeep (focus changes, the screen
// saver), and a wait is one poll() on the connection. Without an X11 window
// (another video driver) every look pumps and SDL's own wait is used.
class X11Wait {
public:
    explicit X11Wait(SDL_Window* window);

    // Whether SDL should pump its events now.
    bool pumpdue(uint32_t now);
    // SDL has pumped at `now`.
    void pumped(uint32_t now);
    // Sleeps until input is waiting or ms have passed. `handled` tells that
    // events were handled since the last look, which may have read the
    // connection for replies and with them events.
    void wait(uint32_t ms, bool handled);

private:
    void* display = nullptr; // the X Display of the window, when it has one
    uint32_t lastpump = 0;
};
