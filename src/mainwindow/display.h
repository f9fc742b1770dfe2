#pragma once
#include <cstdint>

#include "base/geometry.h"

namespace mirvo {

// The display the main window sits on, as the full-screen switch sees it: its
// modes, a change of mode, and the window's place and stacking on it.
struct DisplayMode {
    int32_t bitsperpixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// Results of a change of mode, numbered as the system's display settings
// number them.
enum class DisplayChange : int32_t {
    changed = 0,
    restart = 1,   // the change needs a restart of the system
    failed = -1,
    badmode = -2,  // the mode is not offered
    notstored = -3,
    badflags = -4,
};

// The window's scale when none is asked for: the largest whole n for which
// the frame n times as large takes at most half the desktop's width and half
// its height, at least 1.
int32_t automaticwindowscale(int32_t desktopwidth, int32_t desktopheight);
// The largest whole n up to `asked` for which the frame n times as large fits
// in the work area, at least 1.
int32_t fittedwindowscale(int32_t asked, Area workarea);

class Display {
public:
    virtual ~Display() = default;
    // The mode the desktop had when the program started.
    virtual DisplayMode desktopmode() = 0;
    // The i-th mode the display offers; false past the last one.
    virtual bool enummode(int32_t i, DisplayMode& mode) = 0;
    // Shows the window full screen in that mode; one of the results above.
    virtual DisplayChange changemode(const DisplayMode& mode) = 0;
    // Shows the window on the desktop again, whatever mode the desktop has now
    // and whichever monitor the window is on: a switched mode gives way to the
    // desktop's own, a scaled full screen has none to restore.
    virtual void leavefullscreen() = 0;
    // The desktop the window is on now, in desktop pixels, right and bottom
    // exclusive.
    virtual Area desktoparea() = 0;
    // The part of that desktop left to windows: without the panels and docks
    // the desktop keeps for itself.
    virtual Area workarea() = 0;
    virtual void setstayontop(bool ontop) = 0;
    // Puts the window's client area at topleft with that size in frame pixels.
    virtual void placewindow(Point topleft, int32_t width, int32_t height) = 0;
    // Out of full screen the window shows every frame pixel as n x n pixels,
    // nearest neighbour: it is n times the size placewindow gives.
    virtual void setwindowscale(int32_t n) = 0;
};

} // namespace mirvo
