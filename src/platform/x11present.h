#pragma once
#include <SDL.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/framepresenter.h"

namespace mirvo {

// The frame's way to an X11 window at its own size, without SDL's window
// surface, whose every update ends with a round trip to the display server
// (XSync): on an idle main screen that was a second wake-up of the main
// thread each tick. Here the copied pixels are converted to the server's
// format and handed over without waiting for a reply: through shared memory
// where the server can attach it (a local server that allows it), else with
// the request itself (PutImage). The requests go on a connection of our own:
// a flush of SDL's connection also reads it, and whatever that read would
// hide from the wait between ticks, which watches SDL's connection for
// input. An idle tick's flush is then one write. The pixels are those SDL's
// copy gives. Usable only with a 24-bit true-colour visual of 32-bit pixels
// (every usual X server); otherwise the window keeps SDL's path.
class X11Present : public FramePresenter {
public:
    // `shareable`: the pixels may go through shared memory where the server
    // can attach it (tests turn it off to try the other way).
    explicit X11Present(SDL_Window* window, bool shareable = true);
    ~X11Present() override;
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    bool usable() const { return connection != nullptr; }
    bool sharing() const { return shared.pixels != nullptr; }
    void put(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y) override;
    void flush() override;
    void waitdrawn() override;

private:
    void attachshared(size_t halfwords);
    void putshared(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y);
    void enterhalf(int half);
    void dropevents();

    xcb_connection_t* connection = nullptr; // our own, to the window's display
    uint32_t xwindow = 0;
    uint32_t gc = 0; // used for the puts
    uint8_t depth = 0;
    std::vector<uint32_t> band; // rows converted for one request
    struct {
        uint32_t* pixels = nullptr; // attached by the server too; null when not shared
        size_t halfwords = 0;
        uint32_t segment = 0;
        int half = 0;     // the half the puts go to
        size_t used = 0;  // its words holding puts
        // Asked after the last put into a half: answered, the half is free.
        std::array<std::optional<xcb_get_input_focus_cookie_t>, 2> fences;
    } shared;
};

// The presenter for an X11 window, or none where the window is not on X11 or
// the server's visual does not suit it: the window then keeps SDL's path.
std::unique_ptr<FramePresenter> x11presenter(SDL_Window* window);

} // namespace mirvo
