#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>


// The frame's way to an X11 window at its own size, without SDL's window
// surface. SDL ends every update of its surface with a round trip to the
// display server (XSync): on an idle main screen that is a second wake-up of
// the main thread each tick, as costly as the tick's own work and the timer
// together. Here the copied pixels are converted to the server's format and
// sent with the request itself (XPutImage), so nothing waits for a reply and
// nothing shared with the server can be overwritten before it has read it.
// The pixels are those SDL's copy gives. Usable only with a 24-bit true-colour
// visual of 32-bit pixels (every usual X server); otherwise the window keeps
// SDL's path.
class X11Present {
public:
    explicit X11Present(SDL_Window* window);
    ~X11Present();
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    bool usable() const { return gc != nullptr; }
    // Sends w x h pixels to the window at (x, y): rows of blue, green, red
    // (and a spare byte when bytesperpixel is 4), pitch bytes apart, from
    // `first` on. The caller clips.
    void put(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y);
    // Hands what was put to the server.
    void flush();

private:
    void* display = nullptr; // the X Display of the window
    unsigned long xwindow = 0;
    void* gc = nullptr;      // the X GC used for the puts
    int depth = 0;
    std::vector<uint32_t> band; // rows converted for one request
};
