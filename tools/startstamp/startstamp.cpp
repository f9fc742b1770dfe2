// Preloaded into a program by scripts/startuptime.sh and the start-up tests:
// notes when the first frame reaches the window. A frame is a set of puts
// into a window the program made with SDL_CreateWindow that, between two
// flushes, covers the whole window: whatever way the pixels go (XCB's
// shared-memory put, XCB's or Xlib's PutImage, SDL's window surface). Puts
// into anything else, such as libXcursor's upload of the pointer's picture
// into a pixmap, do not count. Once such a frame is flushed, a round trip
// makes sure the display server has it (SDL's own update ends with one).
//
// Appends "WALL_MS CPU_MS WIDTHxHEIGHT" to the file named by STARTSTAMP_OUT:
// the time since STARTSTAMP_EXEC and the CPU time of the whole process since
// STARTSTAMP_EXECCPU (both set by the launcher right before exec), and the
// size of the frame stamped.
// With STARTSTAMP_EXIT set the process then ends at once.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double wallms()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

bool stamped = false;

void stamp(int width, int height)
{
    if (stamped) return;
    stamped = true;
    const double wall = wallms();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const char* exec = std::getenv("STARTSTAMP_EXEC");
    const char* execcpu = std::getenv("STARTSTAMP_EXECCPU");
    const char* out = std::getenv("STARTSTAMP_OUT");
    if (exec && execcpu && out)
        if (FILE* f = std::fopen(out, "a")) {
            const double cpu = ms(usage.ru_utime) + ms(usage.ru_stime) - std::atof(execcpu);
            std::fprintf(f, "%.1f %.1f %dx%d\n", wall - std::atof(exec), cpu, width, height);
            std::fclose(f);
        }
    if (std::getenv("STARTSTAMP_EXIT")) _exit(0);
}

template <typename Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The windows the program made, by their X11 window (0 on another driver).
struct Made {
    SDL_Window* window;
    unsigned long xwindow;
};
std::vector<Made> windows;

// What was put into one window since the last flush: the rectangle around it
// and the pixels, which fill that rectangle once they are as many.
struct Puts {
    unsigned long xwindow = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int64_t pixels = 0;

    void add(int x, int y, int w, int h)
    {
        if (pixels == 0) left = x, top = y, right = x + w, bottom = y + h;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + w), bottom = std::max(bottom, y + h);
        pixels += int64_t(w) * h;
    }
    bool cover(int width, int height) const
    {
        return left <= 0 && top <= 0 && right >= width && bottom >= height && pixels >= int64_t(width) * height;
    }
};
Puts puts;

SDL_Window* madewindow(unsigned long xwindow)
{
    for (const Made& m : windows)
        if (m.xwindow == xwindow) return m.window;
    return nullptr;
}

void noteput(unsigned long drawable, int x, int y, int w, int h)
{
    if (stamped || w <= 0 || h <= 0 || !madewindow(drawable)) return;
    if (puts.pixels > 0 && puts.xwindow != drawable) puts = Puts{};
    puts.xwindow = drawable;
    puts.add(x, y, w, h);
}

// At a flush: whether what was put since the last one is a whole frame. The
// puts are forgotten either way.
bool framesent(int& width, int& height)
{
    SDL_Window* window = !stamped && puts.pixels > 0 ? madewindow(puts.xwindow) : nullptr;
    const Puts sent = puts;
    puts = Puts{};
    if (!window) return false;
    SDL_GetWindowSize(window, &width, &height);
    return sent.cover(width, height);
}

} // namespace

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    static const auto create = real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    SDL_Window* window = create(title, x, y, w, h, flags);
    if (window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        const bool x11 = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
        windows.push_back({window, x11 ? info.info.x11.window : 0});
    }
    return window;
}

// SDL's window surface: its update returns once the server has the pixels.
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
{
    static const auto update = real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = update(window, rects, count);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    Puts sent;
    for (int i = 0; i < count; ++i) {
        const int left = std::max(rects[i].x, 0), top = std::max(rects[i].y, 0);
        const int right = std::min(rects[i].x + rects[i].w, width), bottom = std::min(rects[i].y + rects[i].h, height);
        if (right > left && bottom > top) sent.add(left, top, right - left, bottom - top);
    }
    if (result == 0 && sent.cover(width, height)) stamp(width, height);
    return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static const auto update = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = update(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (result == 0) stamp(width, height);
    return result;
}

extern "C" xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                               uint16_t totalwidth, uint16_t totalheight, uint16_t srcx, uint16_t srcy,
                                               uint16_t srcwidth, uint16_t srcheight, int16_t dstx, int16_t dsty,
                                               uint8_t depth, uint8_t format, uint8_t sendevent, xcb_shm_seg_t segment,
                                               uint32_t offset)
{
    static const auto put = real<xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                                       uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int16_t,
                                                       int16_t, uint8_t, uint8_t, uint8_t, xcb_shm_seg_t, uint32_t)>(
        "xcb_shm_put_image");
    noteput(drawable, dstx, dsty, srcwidth, srcheight);
    return put(c, drawable, gc, totalwidth, totalheight, srcx, srcy, srcwidth, srcheight, dstx, dsty, depth, format,
               sendevent, segment, offset);
}

extern "C" xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable,
                                           xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dstx,
                                           int16_t dsty, uint8_t leftpad, uint8_t depth, uint32_t length,
                                           const uint8_t* data)
{
    static const auto put = real<xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t,
                                                       uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                                       uint32_t, const uint8_t*)>("xcb_put_image");
    noteput(drawable, dstx, dsty, width, height);
    return put(c, format, drawable, gc, width, height, dstx, dsty, leftpad, depth, length, data);
}

extern "C" int xcb_flush(xcb_connection_t* c)
{
    static const auto flush = real<int (*)(xcb_connection_t*)>("xcb_flush");
    const int result = flush(c);
    int width = 0, height = 0;
    if (framesent(width, height)) {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        stamp(width, height);
    }
    return result;
}

extern "C" int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int srcx, int srcy, int x, int y,
                         unsigned width, unsigned height)
{
    static const auto put =
        real<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>("XPutImage");
    noteput(d, x, y, int(width), int(height));
    return put(display, d, gc, image, srcx, srcy, x, y, width, height);
}

extern "C" int XFlush(Display* display)
{
    static const auto flush = real<int (*)(Display*)>("XFlush");
    const int result = flush(display);
    int width = 0, height = 0;
    if (framesent(width, height)) {
        XSync(display, False);
        stamp(width, height);
    }
    return result;
}
