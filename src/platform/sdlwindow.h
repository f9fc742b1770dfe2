#pragma once
#include <SDL.h>

#include <vector>

#include "mirvo2/window.h"

// The main window on SDL: a borderless window whose surface the program fills
// itself. Copies between lock and unlock reach the screen at unlock, exactly
// the rectangles that were copied.
class SdlWindow : public Window, public WindowSurface {
public:
    SdlWindow(const char* caption, int width, int height); // throws std::runtime_error
    ~SdlWindow() override;

    WindowSurface& surface() override { return *this; }
    void showsystemcursor(bool show) override;
    Point position() override;
    void moveto(Point topleft) override;
    Point pointerposition() override;
    void showmessage(const std::string& text) override;

    void lock() override;
    void copy(const Bitmap& bitmap, Rect src, int x, int y) override;
    void unlock() override;

    void show();
    uint32_t id() const { return SDL_GetWindowID(window); }
    Rect clientrect() const;

private:
    SDL_Surface* wrap(const Bitmap& bitmap);

    SDL_Window* window = nullptr;
    SDL_Surface* source = nullptr; // the last bitmap copied from, wrapped without a copy
    SDL_Cursor* cursor = nullptr;
    std::vector<SDL_Rect> updated;
};
