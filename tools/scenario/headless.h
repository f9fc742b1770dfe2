#pragma once
#include <string>
#include <vector>

#include "mainwindow/display.h"
#include "mainwindow/messagebox.h"
#include "mainwindow/window.h"
#include "frames/framebuffers.h"
#include "base/bitmap.h"
#include "music/audiodevice.h"

namespace mirvo {

// A window without a display: the program draws into `screen`, which is what a
// window of clientwidth x clientheight would show. Copies are clipped as SDL
// clips a blit: what falls outside the bitmap or the client area is left out,
// the rest lands where it would have without clipping. Its message boxes are
// kept as texts and dismissed at once.
class HeadlessWindow : public Window, public WindowSurface, public MessageBox {
public:
    HeadlessWindow() : screen(framewidth, frameheight) {}

    WindowSurface& surface() override { return *this; }
    void showsystemcursor(bool show) override { systemcursor = show; }
    Point position() override { return topleft; }
    void moveto(Point p) override { topleft = p; }
    Point pointerposition() override { return pointer; }
    // Window pixels to frame pixels, rounding down as a scaled window does.
    Point framepointer() override
    {
        auto down = [this](int32_t v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
        return {down(pointer.x - topleft.x), down(pointer.y - topleft.y)};
    }
    void show(const std::string& text) override { messages.push_back(text); }
    bool open() override { return false; }

    void lock() override { ++locks; }
    void copy(const Bitmap& bitmap, Area src, int x, int y) override;
    void unlock() override {}

    Bitmap screen; // 640 x 480; rows from clientheight on are outside the window
    int clientwidth = framewidth;
    int clientheight = frameheight;
    bool systemcursor = true;
    Point topleft{320, 300};
    Point pointer{0, 0}; // on the desktop
    int32_t scale = 1;   // window pixels a frame pixel is wide and high; `screen` holds frame pixels
    std::vector<std::string> messages;
    std::vector<Area> copies; // every area copied to the window, in order
    int locks = 0;
};

// A display without a screen: a 1280 x 1024 desktop at 32 bits that offers
// 640 x 480 at 24 and 32 bits, as the program's own display does by scaling.
// Full screen puts the window at 0,0 with the whole frame as its client area.
class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(HeadlessWindow& window) : window(window) {}

    DisplayMode desktopmode() override { return desktop; }
    bool enummode(int32_t i, DisplayMode& mode) override;
    DisplayChange changemode(const DisplayMode& mode) override;
    void leavefullscreen() override
    {
        fullscreen = false;
        window.scale = scale;
    }
    Area desktoparea() override { return {0, 0, desktop.width, desktop.height}; }
    Area workarea() override { return desktoparea(); }
    void setstayontop(bool on) override { ontop = on; }
    void placewindow(Point topleft, int32_t width, int32_t height) override;
    // Full screen shows the frame as it is.
    void setwindowscale(int32_t n) override
    {
        scale = n;
        if (!fullscreen) window.scale = n;
    }

    DisplayMode desktop{32, 1280, 1024};
    std::vector<DisplayMode> modes{{24, 640, 480}, {32, 640, 480}}; // the modes it offers, in order
    bool fullscreen = false;
    bool ontop = false;
    int32_t scale = 1; // of the window out of full screen

private:
    HeadlessWindow& window;
};

} // namespace mirvo
