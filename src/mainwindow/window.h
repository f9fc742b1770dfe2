#pragma once
#include <string>

#include "base/geometry.h"
#include "frames/surface.h"

namespace mirvo {

// The main window as the program sees it: a borderless window the size of the
// frame (times its scale), which it draws entirely by itself. It was once 15
// rows less high at the first start, which cut off the bottom of the buttons,
// the panel frames and the cover, and grew to the whole frame only after a
// trip to full screen: it shows the whole frame always.
class Window {
public:
    virtual ~Window() = default;
    virtual WindowSurface& surface() = 0;
    // Shows or hides the system pointer over the window.
    virtual void showsystemcursor(bool show) = 0;
    // Top-left corner of the window on the desktop.
    virtual Point position() = 0;
    virtual void moveto(Point topleft) = 0;
    // Where the pointer is on the desktop now. A drag follows this rather than
    // the motion events, whose window coordinates may date from before the
    // window's last move.
    virtual Point pointerposition() = 0;
    // Where the pointer is now in frame pixels of the window, asked of the
    // window system rather than taken from the last event: outside the frame
    // when the pointer is not over it.
    virtual Point framepointer() = 0;
};

} // namespace mirvo
