#include "platform/x11present.h"

#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace mirvo {

namespace {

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

X11Present::X11Present(SDL_Window* window, bool shareable)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, info.info.x11.window, &attributes) || !pixelsfit(d, attributes)) return;
    xcb_connection_t* c = xcb_connect(DisplayString(d), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection = c;
    xwindow = uint32_t(info.info.x11.window);
    depth = uint8_t(attributes.depth);
    gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, xwindow, 0, nullptr);
    if (shareable) attachshared(size_t(attributes.width) * size_t(attributes.height));
}

X11Present::~X11Present()
{
    if (!connection) return;
    for (const std::optional<xcb_get_input_focus_cookie_t>& fence : shared.fences)
        if (fence) xcb_discard_reply(connection, fence->sequence);
    if (shared.pixels) xcb_shm_detach(connection, shared.segment);
    xcb_free_gc(connection, gc);
    xcb_disconnect(connection);
    if (shared.pixels) shmdt(shared.pixels);
}

// Two halves, each as large as the window, that the server reads the pixels
// from where it can reach our memory (a local server that allows it): a
// request then carries no pixels.
void X11Present::attachshared(size_t halfwords)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present || halfwords == 0) return;
    const int id = shmget(IPC_PRIVATE, 2 * halfwords * sizeof(uint32_t), IPC_CREAT | 0600);
    if (id < 0) return;
    void* memory = shmat(id, nullptr, 0);
    const uint32_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error = nullptr;
    if (memory != reinterpret_cast<void*>(-1))
        error = xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, uint32_t(id), 1));
    // The segment goes when both sides have let it go, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return;
    if (error) {
        std::free(error);
        shmdt(memory);
        return;
    }
    shared.pixels = static_cast<uint32_t*>(memory);
    shared.halfwords = halfwords;
    shared.segment = segment;
}

void X11Present::put(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y)
{
    if (shared.pixels && size_t(w) <= shared.halfwords) {
        putshared(first, pitch, bytesperpixel, w, h, x, y);
        return;
    }
    const int bandrows = std::max(1, bandpixels / w);
    band.resize(size_t(w) * size_t(std::min(bandrows, h)));
    for (int row = 0; row < h; row += bandrows) {
        const int rows = std::min(bandrows, h - row);
        for (int i = 0; i < rows; ++i)
            convertrow(first + size_t(row + i) * size_t(pitch), bytesperpixel, band.data() + size_t(i) * size_t(w), w);
        // The request is queued with a copy of the pixels, or sent at once:
        // the band may be refilled.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xwindow, gc, uint16_t(w), uint16_t(rows), int16_t(x),
                      int16_t(y + row), 0, depth, uint32_t(size_t(w) * size_t(rows) * sizeof(uint32_t)),
                      reinterpret_cast<const uint8_t*>(band.data()));
    }
}

// Puts fill one half after the other, and a half is written again only once
// the server has read what was put in it before. A request that asks for a
// reply (the input focus: any would do) follows the last put into a half;
// the server answers requests in order, so its reply says the half is free.
// It is asked for when that half is needed again, by then usually read
// along with a later write: an idle screen costs no read of the connection.
void X11Present::putshared(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y)
{
    for (int row = 0; row < h;) {
        size_t room = shared.halfwords - shared.used;
        if (room < size_t(w)) {
            enterhalf(1 - shared.half);
            room = shared.halfwords;
        }
        const int rows = int(std::min(size_t(h - row), room / size_t(w)));
        const size_t offset = size_t(shared.half) * shared.halfwords + shared.used;
        uint32_t* to = shared.pixels + offset;
        for (int i = 0; i < rows; ++i)
            convertrow(first + size_t(row + i) * size_t(pitch), bytesperpixel, to + size_t(i) * size_t(w), w);
        xcb_shm_put_image(connection, xwindow, gc, uint16_t(w), uint16_t(rows), 0, 0, uint16_t(w), uint16_t(rows),
                          int16_t(x), int16_t(y + row), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shared.segment,
                          uint32_t(offset * sizeof(uint32_t)));
        shared.used += size_t(w) * size_t(rows);
        row += rows;
    }
}

void X11Present::enterhalf(int half)
{
    std::optional<xcb_get_input_focus_cookie_t>& fence = shared.fences[size_t(half)];
    if (fence) std::free(xcb_get_input_focus_reply(connection, *fence, nullptr)); // sends what waits, if need be
    fence.reset();
    shared.fences[size_t(shared.half)] = xcb_get_input_focus(connection);
    shared.half = half;
    shared.used = 0;
}

void X11Present::flush()
{
    xcb_flush(connection);
    dropevents();
}

// Nothing put here asks for an event: what comes is an error, a window
// already gone. It is dropped, not kept.
void X11Present::dropevents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) std::free(event);
}

void X11Present::waitdrawn()
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    dropevents();
}

std::unique_ptr<FramePresenter> x11presenter(SDL_Window* window)
{
    auto present = std::make_unique<X11Present>(window);
    if (!present->usable()) return nullptr;
    return present;
}

} // namespace mirvo
