#pragma once
#include <SDL.h>

#include <cstdint>

namespace mirvo {

// The wait between ticks, on the window's own X connection. SDL's pump reads
// the connection four times even when nothing came, and its wait for an
// event pumps twice: on an idle main screen those reads cost several times
// the tick's own work. Here SDL pumps only when something may have come: the
// connection was readable, events or a reply were read by another call, or
// requests were made since the last look. For its own upkeep (a focus change
// it holds back for a moment, the screen saver) it also pumps every tick for
// a second after anything came, and once a second when nothing does. A wait
// is one poll() on the connection. Without an X11 window (another video
// driver) every look pumps and SDL's own wait is used.
class X11Wait {
public:
    explicit X11Wait(SDL_Window* window);

    // Whether SDL should pump its events now.
    bool pumpdue(uint32_t now);
    // SDL has pumped at `now`.
    void pumped(uint32_t now);
    // Sleeps until input is waiting or ms have passed.
    void wait(uint32_t ms);
    // Another connection the wait ends for (the session bus); -1 for none.
    void alsowaitfor(int fd) { other = fd; }
    // Whether the other connection may hold something: it was readable at
    // the end of a wait (and since taken), or cannot be watched here.
    bool takeother();

private:
    // Whether the connection may hold input SDL has not seen, and whether
    // requests were made that are not yet sent.
    bool anythingnew();
    // Every request made so far was sent and every reply come was read.
    void caughtup();

    void* display = nullptr; // the X Display of the window, when it has one
    uint32_t lastpump = 0;
    uint32_t lastnews = 0;      // when the connection last had something
    unsigned long nextsent = 0; // the request number that follows those sent
    unsigned long lastread = 0; // the last request the server was known to have done
    bool readable = false;      // the last wait ended with the connection readable
    int other = -1;
    bool otherreadable = true;
};

} // namespace mirvo
