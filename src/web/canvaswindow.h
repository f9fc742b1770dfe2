#pragma once
#include <cstdint>
#include <vector>

#include "base/bitmap.h"
#include "frames/framebuffers.h"
#include "mainwindow/window.h"

namespace mirvo {

// The main window as a page's canvas: the frame kept as RGBA bytes, as a
// canvas takes them, and the area changed since the page last drew. Only the
// copied areas are converted, so a tick costs what it changed.
//
// The page has no desktop: the window stands where the program puts it, and
// the pointer is known only while it is over the canvas, in frame pixels.
class CanvasWindow : public Window, public WindowSurface {
public:
    CanvasWindow();

    WindowSurface& surface() override { return *this; }
    void showsystemcursor(bool show) override { systemcursor = show; }
    Point position() override { return topleft; }
    void moveto(Point p) override { topleft = p; }
    Point pointerposition() override;
    // Outside the frame while the pointer is not over the canvas (also before
    // it first moved there): the drawn arrow and the lens show only over it.
    Point framepointer() override;

    void lock() override {}
    void copy(const Bitmap& bitmap, Area src, int x, int y) override;
    void unlock() override {}

    // The page's pointer: over the canvas at frame pixel p, or gone from it.
    void pointerover(Point p);
    void pointerleft() { over = false; }

    // framewidth x frameheight pixels, four bytes each (red, green, blue,
    // opaque alpha).
    const uint8_t* pixels() const { return rgba.data(); }
    // The area changed since the last call, right and bottom exclusive;
    // empty when nothing changed.
    Area takechanged();

    bool systemcursor = true;

private:
    std::vector<uint8_t> rgba;
    Area changed{0, 0, 0, 0};
    Point topleft{0, 0};
    Point pointer{0, 0}; // in frame pixels
    bool over = false;
};

} // namespace mirvo
