// Tells what the X server shows as the pointer now: the number of its image's
// pixels that are not fully transparent (0 for a hidden pointer), then where
// the pointer is on the screen. The display comes from DISPLAY.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pointerprobe: no display\n");
        return 1;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "pointerprobe: no XFIXES\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return 1;
    long visible = 0;
    for (long i = 0; i < long(image->width) * image->height; ++i)
        if ((image->pixels[i] >> 24) & 0xFF) ++visible;
    std::printf("%ld %d %d\n", visible, image->x, image->y);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
