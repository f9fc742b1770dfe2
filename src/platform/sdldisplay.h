#pragma once
#include "mainwindow/display.h"

namespace mirvo {

class SdlWindow;

// The display of the main window on SDL. By default full screen changes no
// display mode (desktops on X11 and Wayland expect programs to leave it
// alone): the window covers the desktop and shows the 640 x 480 frame scaled
// to it, so a 640 x 480 mode at 24 and 32 bits is always offered. With
// modeswitch, the display's own modes are offered and full screen switches
// to one of them, where SDL can.
class SdlDisplay : public Display {
public:
    SdlDisplay(SdlWindow& window, bool modeswitch);
    // Whatever ends the program, the desktop gets its window back.
    ~SdlDisplay() override;

    DisplayMode desktopmode() override;
    bool enummode(int32_t i, DisplayMode& mode) override;
    DisplayChange changemode(const DisplayMode& mode) override;
    void leavefullscreen() override;
    Area desktoparea() override;
    Area workarea() override;
    void setstayontop(bool ontop) override;
    void placewindow(Point topleft, int32_t width, int32_t height) override;
    void setwindowscale(int32_t n) override;

    bool fullscreen() const { return full; }

private:
    int displayindex() const;
    int setfullscreen(uint32_t flags);

    SdlWindow& window;
    bool modeswitch;
    bool full = false;
};

// MIRVO2_MODESWITCH=1 asks for a real display-mode switch.
bool modeswitchasked();

} // namespace mirvo
