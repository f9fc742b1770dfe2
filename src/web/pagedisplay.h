#pragma once
#include "mainwindow/display.h"
#include "mainwindow/messagebox.h"
#include "web/canvaswindow.h"

namespace mirvo {

// The page as the display: its size is the desktop's, its one mode the
// frame's own, which the Fullscreen API shows scaled; out of full screen the
// canvas is scaled by a whole number through CSS. The window's place means
// nothing on a page and is left to the canvas.
class PageDisplay : public Display {
public:
    explicit PageDisplay(CanvasWindow& window) : window(window) {}

    DisplayMode desktopmode() override;
    bool enummode(int32_t i, DisplayMode& mode) override;
    DisplayChange changemode(const DisplayMode& mode) override;
    void leavefullscreen() override;
    Area desktoparea() override;
    Area workarea() override { return desktoparea(); }
    void setstayontop(bool) override {}
    void placewindow(Point topleft, int32_t, int32_t) override { window.moveto(topleft); }
    void setwindowscale(int32_t n) override;

private:
    CanvasWindow& window;
};

// Message boxes drawn by the page over the canvas.
class PageMessages : public MessageBox {
public:
    void show(const std::string& text) override;
    bool open() override;
};

} // namespace mirvo
