#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "mainwindow/window.h"
#include "frames/framebuffers.h"
#include "platform/framepresenter.h"

namespace mirvo {

// Where the 640 x 480 frame stands on a full screen of another size: scaled by
// the largest factor that keeps its shape (fractional too: 1920 x 1080 shows
// it 1440 x 1080) and centred, the rest black. Pixels are picked nearest.
struct FrameFit {
    int screenwidth = framewidth, screenheight = frameheight;
    int left = 0, top = 0;        // the frame's top-left corner on the screen
    int width = framewidth, height = frameheight; // the frame's size on the screen
};

FrameFit fitframe(int screenwidth, int screenheight);
// The frame n times as large from the top-left corner of a window of that
// size (the window may be less high than the frame).
FrameFit windowfit(int n, int windowwidth, int windowheight);
// The frame pixel a screen pixel shows; outside the frame on the border.
Point toframe(const FrameFit& fit, Point screen);
// The screen pixels that show the frame pixels of r (r inside the frame).
Area toscreen(const FrameFit& fit, Area r);

// The main window on SDL: a borderless window whose surface the program fills
// itself. Copies between lock and unlock reach the screen at unlock, exactly
// the rectangles that were copied. Full screen, the window shows the frame
// fitted to the screen and takes pointer positions back to frame pixels.
class SdlWindow : public Window, public WindowSurface {
public:
    SdlWindow(const char* caption, int width, int height); // throws std::runtime_error
    ~SdlWindow() override;

    WindowSurface& surface() override { return *this; }
    void showsystemcursor(bool show) override;
    Point position() override;
    void moveto(Point topleft) override;
    Point pointerposition() override;
    Point framepointer() override;

    void lock() override;
    void copy(const Bitmap& bitmap, Area src, int x, int y) override;
    void unlock() override;
    // Returns once the display server has drawn every copy unlocked so far.
    void waitdrawn();

    // Copies at the window's own size go through `presenter` from now on;
    // none (the default) keeps them on SDL's window surface.
    void setpresenter(std::unique_ptr<FramePresenter> presenter) { present = std::move(presenter); }
    void show();
    // Keeps the window at its size (on) or lets the compositor size it (off,
    // for full screen). Only where the window system needs it: Wayland.
    void fixsize(bool on);
    uint32_t id() const { return SDL_GetWindowID(window); }
    SDL_Window* sdlwindow() const { return window; }
    // The client area as the program sees it: the frame, when scaled.
    Area clientrect() const;

    // Scaled: the frame is fitted to whatever size the window has, on black.
    void setscaled(bool on);
    bool scaled() const { return scaling; }
    // Out of full screen every frame pixel is n x n window pixels.
    void setwindowscale(int n);
    int windowscale() const { return scale; }
    // An event's window coordinates in frame pixels.
    Point toframe(int x, int y);
    // The window's size changed: the next copy clears the border first.
    void resized() { cleared = false; }

private:
    SDL_Surface* wrap(const Bitmap& bitmap);
    void refit();
    FrameFit currentfit(int width, int height) const;
    void presentcopy(const Bitmap& bitmap, Area src, int x, int y);
    void scaledcopy(SDL_Surface* target, const Bitmap& bitmap, Area src, int x, int y);

    SDL_Window* window = nullptr;
    SDL_Surface* source = nullptr; // the last bitmap copied from, wrapped without a copy
    SDL_Cursor* cursor = nullptr;
    std::optional<bool> cursorshown; // as last told to SDL
    std::vector<SDL_Rect> updated;
    std::unique_ptr<FramePresenter> present; // none: every copy goes through SDL's window surface
    bool presented = false; // copies went through present since the lock

    bool scaling = false;
    int scale = 1;
    bool cleared = false;     // the border of the current surface is black
    FrameFit fit;
    std::vector<int> columns; // the frame column of each screen column of the frame
};

} // namespace mirvo
