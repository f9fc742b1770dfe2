#include "platform/sdlwindow.h"

#include <stdexcept>
#include <string>

#include "platform/qrsor.h"
#include "platform/x11pointer.h"

SdlWindow::SdlWindow(const char* caption, int width, int height)
{
    // Hidden until the main window has been built, so that a setup dialog shown
    // during start-up stands alone.
    window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    cursor = createqrsorcursor();
    if (cursor) SDL_SetCursor(cursor);
}

SdlWindow::~SdlWindow()
{
    SDL_FreeSurface(source);
    if (cursor) SDL_FreeCursor(cursor);
    SDL_DestroyWindow(window);
}

void SdlWindow::show()
{
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

Rect SdlWindow::clientrect() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {0, 0, w, h};
}

void SdlWindow::showsystemcursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

Point SdlWindow::position()
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return {x, y};
}

void SdlWindow::moveto(Point topleft) { SDL_SetWindowPosition(window, topleft.x, topleft.y); }

Point SdlWindow::pointerposition()
{
    int x = 0, y = 0;
    if (!x11pointerposition(window, x, y)) SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

void SdlWindow::showmessage(const std::string& text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Mirvo ][", text.c_str(), window);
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

void SdlWindow::copy(const Bitmap& bitmap, Rect src, int x, int y)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || bitmap.empty()) return;
    SDL_Surface* from = wrap(bitmap);
    if (!from) return;
    SDL_Rect area{src.left, src.top, src.right - src.left, src.bottom - src.top};
    SDL_Rect to{x, y, 0, 0};
    if (SDL_BlitSurface(from, &area, target, &to) == 0 && to.w > 0 && to.h > 0) updated.push_back(to);
}

void SdlWindow::unlock()
{
    if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window, updated.data(), int(updated.size()));
    updated.clear();
}
