// Preloaded into the program by scripts/startuptime.sh: when the first
// picture reaches the window (the first SDL window update returns, or the
// first flush after the program's own XPutImage, followed by a round trip:
// the display server has the pixels), appends "WALL_MS CPU_MS" to the file named
// by STARTSTAMP_OUT: the time since STARTSTAMP_EXEC (set by the launcher right
// before exec) and the CPU time of the whole process so far. With
// STARTSTAMP_EXIT set the process then ends at once.
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double wallms()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

void stamp()
{
    static bool done = false;
    if (done) return;
    done = true;
    const double wall = wallms();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const char* exec = std::getenv("STARTSTAMP_EXEC");
    const char* out = std::getenv("STARTSTAMP_OUT");
    if (exec && out)
        if (FILE* f = std::fopen(out, "a")) {
            std::fprintf(f, "%.1f %.1f\n", wall - std::atof(exec), ms(usage.ru_utime) + ms(usage.ru_stime));
            std::fclose(f);
        }
    if (std::getenv("STARTSTAMP_EXIT")) _exit(0);
}

} // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
{
    using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    const int result = real(window, rects, count);
    stamp();
    return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window)
{
    using Update = int (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    stamp();
    return result;
}

namespace {
bool imagesent = false;
}

extern "C" int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int srcx, int srcy, int x, int y,
                         unsigned width, unsigned height)
{
    using Put = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    static const auto real = reinterpret_cast<Put>(dlsym(RTLD_NEXT, "XPutImage"));
    imagesent = true;
    return real(display, d, gc, image, srcx, srcy, x, y, width, height);
}

extern "C" int XFlush(Display* display)
{
    using Flush = int (*)(Display*);
    using Sync = int (*)(Display*, Bool);
    static const auto real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "XFlush"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "XSync"));
    const int result = real(display);
    if (imagesent) {
        sync(display, False);
        stamp();
    }
    return result;
}
