#include "platform/x11present.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

Display* xdisplay(void* display) { return static_cast<Display*>(display); }

// A request's pixels: large enough that a full frame takes a few dozen
// requests, small enough to stay in the cache while it is converted and sent.
constexpr int bandpixels = 16384;

constexpr uint32_t redmask = 0xFF0000, greenmask = 0x00FF00, bluemask = 0x0000FF;

// The server stores 24-bit pixels in 32 bits, red in the high byte. (Xvfb's
// visual is direct-colour: SDL writes the same values to it.)
bool pixelsfit(Display* d, const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
        visual->red_mask != redmask ||
        visual->green_mask != greenmask || visual->blue_mask != bluemask)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    bool fit = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24) fit = formats[i].bits_per_pixel == 32;
    XFree(formats);
    return fit;
}

uint32_t word(const uint8_t* pixel) { return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]); }

// Blue, green, red (and a spare byte on 32-bit bitmaps) to the server's word.
// On a little-endian machine the word is the pixel's first four bytes with
// the fourth cleared: one load a pixel. The last pixel is read byte by byte,
// as its fourth byte may lie past the bitmap.
void convertrow(const uint8_t* from, int bytesperpixel, uint32_t* to, int n)
{
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i < n - 1; ++i, from += bytesperpixel) {
            uint32_t v;
            std::memcpy(&v, from, sizeof v);
            to[i] = v & (redmask | greenmask | bluemask);
        }
    }
    for (; i < n; ++i, from += bytesperpixel) to[i] = word(from);
}

} // namespace

X11Present::X11Present(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, info.info.x11.window, &attributes) || !pixelsfit(d, attributes)) return;
    display = d;
    xwindow = info.info.x11.window;
    depth = attributes.depth;
    gc = XCreateGC(d, xwindow, 0, nullptr);
}

X11Present::~X11Present()
{
    if (gc) XFreeGC(xdisplay(display), static_cast<GC>(gc));
}

void X11Present::put(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y)
{
    const int bandrows = std::max(1, bandpixels / w);
    band.resize(size_t(w) * size_t(std::min(bandrows, h)));
    XImage image{};
    image.width = w;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(band.data());
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = w * 4;
    image.bits_per_pixel = 32;
    image.red_mask = redmask;
    image.green_mask = greenmask;
    image.blue_mask = bluemask;
    image.height = std::min(bandrows, h);
    XInitImage(&image); // the layout is the same for every band; only the height changes
    for (int row = 0; row < h; row += bandrows) {
        const int rows = std::min(bandrows, h - row);
        for (int i = 0; i < rows; ++i)
            convertrow(first + size_t(row + i) * size_t(pitch), bytesperpixel, band.data() + size_t(i) * size_t(w), w);
        image.height = rows;
        // The request carries the pixels: the band may be refilled at once.
        XPutImage(xdisplay(display), xwindow, static_cast<GC>(gc), &image, 0, 0, x, y + row, unsigned(w),
                  unsigned(rows));
    }
}

void X11Present::flush() { XFlush(xdisplay(display)); }
