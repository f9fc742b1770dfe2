#include "platform/sdlwindow.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/arrowcursor.h"
#include "platform/x11pointer.h"

namespace mirvo {

SdlWindow::SdlWindow(const char* caption, int width, int height)
{
    // Hidden until the main window has been built, so that a setup dialog shown
    // during start-up stands alone. It starts above other windows; the
    // settings may take that back.
    window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    cursor = createarrowcursor();
    if (cursor) SDL_SetCursor(cursor);
}

SdlWindow::~SdlWindow()
{
    present.reset();
    SDL_FreeSurface(source);
    if (cursor) SDL_FreeCursor(cursor);
    SDL_DestroyWindow(window);
}

// A Wayland compositor places windows itself, and one that tiles them (sway)
// stretched the disk over its whole screen: a window whose smallest and
// largest sizes are its size floats there, as a dialog does. X11 window
// managers read SDL's own hints of a window that cannot be resized. Told
// before the window shows, SDL's Wayland driver forgets them.
void SdlWindow::fixsize(bool on)
{
    if (std::string(SDL_GetCurrentVideoDriver()) != "wayland") return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_SetWindowMinimumSize(window, on ? w : 1, on ? h : 1);
    SDL_SetWindowMaximumSize(window, on ? w : 0, on ? h : 0);
}

void SdlWindow::show()
{
    SDL_ShowWindow(window);
    // On Wayland the window exists for the compositor from here on, and
    // takes its size limits before its first picture maps it.
    fixsize(true);
    SDL_RaiseWindow(window);
}

Area SdlWindow::clientrect() const
{
    if (scaling) return {0, 0, framewidth, frameheight};
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {0, 0, w / scale, h / scale};
}

// Asked every tick: SDL is told only of a change.
void SdlWindow::showsystemcursor(bool show)
{
    if (cursorshown && *cursorshown == show) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    cursorshown = show;
}

Point SdlWindow::position()
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return {x, y};
}

void SdlWindow::moveto(Point topleft) { SDL_SetWindowPosition(window, topleft.x, topleft.y); }

Point SdlWindow::pointerposition()
{
    Point desktop, inwindow;
    if (x11pointerposition(window, desktop, inwindow)) return desktop;
    SDL_GetGlobalMouseState(&desktop.x, &desktop.y);
    return desktop;
}

Point SdlWindow::framepointer()
{
    Point desktop, inwindow;
    if (!x11pointerposition(window, desktop, inwindow)) {
        SDL_GetGlobalMouseState(&desktop.x, &desktop.y);
        const Point topleft = position();
        inwindow = {desktop.x - topleft.x, desktop.y - topleft.y};
    }
    return toframe(inwindow.x, inwindow.y);
}

void SdlWindow::lock() { updated.clear(); }

// The frame is copied rectangle by rectangle every tick from the same bitmap:
// its wrapper is kept until another bitmap comes.
SDL_Surface* SdlWindow::wrap(const Bitmap& bitmap)
{
    const int bits = bitmap.bytesperpixel * 8;
    if (source && source->pixels == bitmap.pixels.data() && source->w == bitmap.width && source->h == bitmap.height &&
        source->format->BitsPerPixel == bits)
        return source;
    SDL_FreeSurface(source);
    // Our rows are blue, green, red (and a spare byte): SDL converts on the blit.
    const uint32_t format = bitmap.bytesperpixel == 4 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR24;
    source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.pixels.data()), bitmap.width,
                                                bitmap.height, bits, bitmap.pitch(), format);
    return source;
}

void SdlWindow::copy(const Bitmap& bitmap, Area src, int x, int y)
{
    // At its own size the frame goes through the presenter where there is
    // one; SDL's window surface is then never made.
    if (!scaling && scale == 1 && present) {
        presentcopy(bitmap, src, x, y);
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || bitmap.empty()) return;
    if (scaling || scale > 1) {
        scaledcopy(target, bitmap, src, x, y);
        return;
    }
    SDL_Surface* from = wrap(bitmap);
    if (!from) return;
    SDL_Rect area{src.left, src.top, src.right - src.left, src.bottom - src.top};
    SDL_Rect to{x, y, 0, 0};
    if (SDL_BlitSurface(from, &area, target, &to) == 0 && to.w > 0 && to.h > 0) updated.push_back(to);
}

// Clipped as a blit: to the bitmap, then to the window.
void SdlWindow::presentcopy(const Bitmap& bitmap, Area src, int x, int y)
{
    int windowwidth = 0, windowheight = 0;
    SDL_GetWindowSize(window, &windowwidth, &windowheight);
    if (src.left < 0) x -= src.left, src.left = 0;
    if (src.top < 0) y -= src.top, src.top = 0;
    if (x < 0) src.left -= x, x = 0;
    if (y < 0) src.top -= y, y = 0;
    const int w = std::min(src.right, bitmap.width) - src.left;
    const int h = std::min(src.bottom, bitmap.height) - src.top;
    const int width = std::min(w, windowwidth - x), height = std::min(h, windowheight - y);
    if (width <= 0 || height <= 0) return;
    present->put(bitmap.at(src.left, src.top), bitmap.pitch(), bitmap.bytesperpixel, width, height, x, y);
    presented = true;
}

void SdlWindow::unlock()
{
    if (presented) present->flush();
    presented = false;
    if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window, updated.data(), int(updated.size()));
    updated.clear();
}

// SDL's own updates end with a round trip: they are drawn on return.
void SdlWindow::waitdrawn()
{
    if (present) present->waitdrawn();
}

namespace {

int floordiv(int64_t a, int64_t b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int ceildiv(int64_t a, int64_t b) { return int(a >= 0 ? (a + b - 1) / b : -(-a / b)); }

} // namespace

FrameFit fitframe(int screenwidth, int screenheight)
{
    FrameFit fit;
    fit.screenwidth = screenwidth;
    fit.screenheight = screenheight;
    // Width decides when the screen is relatively taller than 4:3.
    if (int64_t(screenwidth) * frameheight <= int64_t(screenheight) * framewidth) {
        fit.width = screenwidth;
        fit.height = int(int64_t(screenwidth) * frameheight / framewidth);
    } else {
        fit.height = screenheight;
        fit.width = int(int64_t(screenheight) * framewidth / frameheight);
    }
    fit.width = std::max(fit.width, 1);
    fit.height = std::max(fit.height, 1);
    fit.left = (screenwidth - fit.width) / 2;
    fit.top = (screenheight - fit.height) / 2;
    return fit;
}

// Screen column c of the frame shows frame column c * 640 / width, rounded
// down; toscreen is its inverse, so a rectangle's screen pixels are exactly
// those that show it.
Point toframe(const FrameFit& fit, Point screen)
{
    return {floordiv(int64_t(screen.x - fit.left) * framewidth, fit.width),
            floordiv(int64_t(screen.y - fit.top) * frameheight, fit.height)};
}

Area toscreen(const FrameFit& fit, Area r)
{
    return {fit.left + ceildiv(int64_t(r.left) * fit.width, framewidth),
            fit.top + ceildiv(int64_t(r.top) * fit.height, frameheight),
            fit.left + ceildiv(int64_t(r.right) * fit.width, framewidth),
            fit.top + ceildiv(int64_t(r.bottom) * fit.height, frameheight)};
}

FrameFit windowfit(int n, int windowwidth, int windowheight)
{
    FrameFit fit;
    fit.screenwidth = windowwidth;
    fit.screenheight = windowheight;
    fit.width = framewidth * n;
    fit.height = frameheight * n;
    return fit;
}

void SdlWindow::setscaled(bool on)
{
    scaling = on;
    cleared = false;
}

void SdlWindow::setwindowscale(int n)
{
    scale = std::max(n, 1);
    cleared = false;
}

FrameFit SdlWindow::currentfit(int width, int height) const
{
    return scaling ? fitframe(width, height) : windowfit(scale, width, height);
}

Point SdlWindow::toframe(int x, int y)
{
    if (!scaling && scale == 1) return {x, y};
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return mirvo::toframe(w == fit.screenwidth && h == fit.screenheight && cleared ? fit : currentfit(w, h), {x, y});
}

void SdlWindow::refit()
{
    columns.resize(size_t(fit.width));
    for (int c = 0; c < fit.width; ++c) columns[size_t(c)] = int(int64_t(c) * framewidth / fit.width);
}

// Only the copied area is scaled, row by row: a screen row that shows the
// same frame row as the one above it is a copy of that row.
void SdlWindow::scaledcopy(SDL_Surface* target, const Bitmap& bitmap, Area src, int x, int y)
{
    if (!cleared || target->w != fit.screenwidth || target->h != fit.screenheight) {
        fit = currentfit(target->w, target->h);
        refit();
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        updated.push_back({0, 0, target->w, target->h});
        cleared = true;
    }
    // Clip as a blit: to the bitmap, then to the frame.
    if (src.left < 0) x -= src.left, src.left = 0;
    if (src.top < 0) y -= src.top, src.top = 0;
    src.right = std::min(src.right, bitmap.width);
    src.bottom = std::min(src.bottom, bitmap.height);
    const Area frame{std::max(x, 0), std::max(y, 0), std::min(x + src.right - src.left, framewidth),
                     std::min(y + src.bottom - src.top, frameheight)};
    if (frame.left >= frame.right || frame.top >= frame.bottom) return;
    Area screen = toscreen(fit, frame);
    // A scaled window is less high than the scaled frame.
    screen.right = std::min(screen.right, target->w);
    screen.bottom = std::min(screen.bottom, target->h);
    if (screen.left >= screen.right || screen.top >= screen.bottom) return;

    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const SDL_PixelFormat* format = target->format;
    const int bpp = format->BytesPerPixel;
    const bool fast = bpp == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
    const uint32_t opaque = format->Amask;
    const size_t rowbytes = size_t(screen.right - screen.left) * size_t(bpp);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    // A whole factor (a scaled window, full screen at twice the frame): each
    // frame pixel is converted once and written factor times.
    const int factor = fit.width % framewidth == 0 && fit.height == frameheight * (fit.width / framewidth)
                           ? fit.width / framewidth
                           : 0;
    int lastrow = -1;
    for (int sy = screen.top; sy < screen.bottom; ++sy) {
        uint8_t* d = pixels + size_t(sy) * size_t(target->pitch) + size_t(screen.left) * size_t(bpp);
        const int fy = int(int64_t(sy - fit.top) * frameheight / fit.height);
        if (fy == lastrow) {
            std::memcpy(d, d - target->pitch, rowbytes);
            continue;
        }
        lastrow = fy;
        const uint8_t* row = bitmap.row(src.top + fy - y);
        const int dx = src.left - x; // bitmap column of frame column 0
        if (fast && factor > 0) {
            const uint8_t* p = row + size_t(frame.left + dx) * size_t(bitmap.bytesperpixel);
            const int n = screen.right - screen.left;
            for (int i = 0; i < n; p += bitmap.bytesperpixel) {
                const uint32_t v = uint32_t(p[2]) << format->Rshift | uint32_t(p[1]) << format->Gshift |
                                   uint32_t(p[0]) << format->Bshift | opaque;
                for (int j = 0; j < factor && i < n; ++j, ++i, d += 4) std::memcpy(d, &v, 4);
            }
            continue;
        }
        const int* column = columns.data() + (screen.left - fit.left);
        for (int i = 0; i < screen.right - screen.left; ++i, d += bpp) {
            const uint8_t* p = row + size_t(column[i] + dx) * size_t(bitmap.bytesperpixel);
            if (fast) {
                const uint32_t v = uint32_t(p[2]) << format->Rshift | uint32_t(p[1]) << format->Gshift |
                                   uint32_t(p[0]) << format->Bshift | opaque;
                std::memcpy(d, &v, 4);
            } else {
                const uint32_t v = SDL_MapRGB(format, p[2], p[1], p[0]);
                std::memcpy(d, &v, size_t(bpp)); // little-endian: the low bytes
            }
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    updated.push_back({screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top});
}

} // namespace mirvo
